/*
 * Builds four plain text-and-button screens and runs what they do. Each builder hangs a node under
 * the parent, adds the view, its label and its buttons, and ties the clicks to the view's methods,
 * which leave through Open. The two network screens fill a localised format with this host's IPv4
 * address: Remote does so once on opening, Server again at every Update. A failed address lookup
 * travels as an exception, which both views catch so that the screen stays usable. Reset wipes the
 * preferences before it reloads the key bindings, and Keys lists the bindings in force.
 */
#include "frontend/screen_small.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "cockpit/input_keys.h"
#include "core/master.h"
#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/input/key_codes.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/markup.h"
#include "engine/ui/widget.h"
#include "frontend/menu_controls.h"
#include "frontend/menu_master.h"
#include "frontend/screen_kit.h"

using engine::Localization;

namespace {

// Without a menu master this does nothing, so the button handlers need no check of their own.
void Open(const char* screen) {
    if (MenuMaster* m = MenuMaster::instance.get()) m->LoadView(screen);
}

// Only the height is left to the caller; the returned label can still be restyled, as the Keys
// builder does. ClampContent holds a long help text to the box given here.
engine::UILabel* HelpLabel(engine::GameObject& go, float h = 420) {
    engine::UILabel* l = screen_kit::Label(*screen_kit::Node(go, "LblText", 0, 40), "", 26, 1000, h);
    l->setOverflow(engine::UILabel::Overflow::ClampContent);
    return l;
}

// The localised format filled with the address, a blank line and the network help.
std::string NetworkText(const char* formatKey) {
    // Throws when there is no address at all, so whoever calls NetworkText needs a try block.
    const std::string ip = GetLocalIPAddress();
    return engine::FormatComposite(Localization::Get(formatKey), {engine::FormatArg(ip)}) + "\n\n" +
           Localization::Get("networkhelp");
}

}  // namespace

// Three attempts in order: the host name's addresses, the interfaces that are up, and last a
// loopback noted on the way. The first address that is not a loopback ends the search.
std::string GetLocalIPAddress() {
    // the host name's addresses first; a name that resolves only to the loopback (as
    // /etc/hosts often has it) says nothing to a second device, so the interfaces come next
    std::string loopback;
    // An empty result means "keep looking". A loopback also gives an empty result but is
    // remembered, the first one only. The null check matters for the interface list, where an
    // entry may carry no address.
    const auto consider = [&loopback](const sockaddr* sa) -> std::string {
        if (!sa || sa->sa_family != AF_INET) return "";
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
        if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) return "";
        if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) {
            if (loopback.empty()) loopback = text;
            return "";
        }
        return text;
    };
    char host[256] = {};
    // The zeroed buffer and the length one short of it keep the name terminated even if it is cut.
    if (gethostname(host, sizeof host - 1) == 0) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* list = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &list) == 0) {
            std::string found;
            // The text is copied into found, so the list can be freed before the result is
            // returned.
            for (addrinfo* a = list; a && found.empty(); a = a->ai_next) found = consider(a->ai_addr);
            freeaddrinfo(list);
            if (!found.empty()) return found;
        }
    }
    ifaddrs* ifs = nullptr;
    if (getifaddrs(&ifs) == 0) {
        std::string found;
        // An interface that is down may still hold an address that nobody can reach, hence the
        // IFF_UP test.
        for (ifaddrs* i = ifs; i && found.empty(); i = i->ifa_next)
            if (i->ifa_flags & IFF_UP) found = consider(i->ifa_addr);
        freeifaddrs(ifs);
        if (!found.empty()) return found;
    }
    // Reached only when both passes found nothing better, so a host without a network still shows
    // something.
    if (!loopback.empty()) return loopback;
    throw std::runtime_error("No network adapters with an IPv4 address in the system!");
}

// --- Remote --------------------------------------------------------------------------------------

void MenuViewRemote::InitView() {
    MenuView::InitView();
    // Without an address the screen still opens with working buttons, and the label keeps the text
    // it had.
    try {
        if (engine::UILabel* l = LblText.get()) l->setText(engine::EscapeMarkup(NetworkText("serversearch")));
    } catch (const std::exception& e) {
        LOG_WARN("Remote: " << e.what());
    }
    connected = false;
}

void MenuViewRemote::Back() { Open("Settings"); }
void MenuViewRemote::Home() { Open("Home"); }

// --- Server --------------------------------------------------------------------------------------

void MenuViewServer::InitView() {
    MenuView::InitView();
    Refresh();
}

void MenuViewServer::Update() { Refresh(); }

// Runs on opening and then at every Update. The new text is compared in its escaped form, the form
// handed to the label, so an unchanged address does not set the label again.
void MenuViewServer::Refresh() {
    try {
        const std::string text = engine::EscapeMarkup(NetworkText("serverhelp"));
        if (engine::UILabel* l = LblText.get(); l && l->text() != text) l->setText(text);
    } catch (const std::exception&) {
        // no address yet: the text stays, the next frame tries again
    }
}

void MenuViewServer::Back() { Open("Settings"); }

// --- Reset ---------------------------------------------------------------------------------------

void MenuViewReset::Reset() {
    LOG_INFO("Reset: every preference deleted, the defaults written");
    Master::ResetPrefs();
    // Has to follow the wipe: loaded earlier, the bindings would be the old ones.
    InputKeys::Load();  // the key bindings go back to their defaults too
    Open("Settings");
}

void MenuViewReset::Back() { Open("Settings"); }

// --- Keys ----------------------------------------------------------------------------------------

std::string MenuViewKeys::HelpText() {
    // Indexed by the value of InputKeys::Binding, so the order here must match that enum. A
    // binding added without a name would leave a null entry.
    static const char* const names[InputKeys::kCount] = {"keys_throttleup", "keys_throttledown", "keys_flapsup",
                                                         "keys_flapsdown",  "keys_gear",         "keys_brake",
                                                         "keys_radar",      "keys_wings",        "keys_vertical"};
    std::string text;
    // Only the key's name is escaped. The bold tags are added outside it and must stay live
    // markup, while a bracket key's name must not be read as the start of a tag.
    for (int i = 0; i < InputKeys::kCount; ++i)
        text += Localization::Get(names[i]) + ": [b]" +
                engine::EscapeMarkup(engine::KeyCodeName(InputKeys::Get(static_cast<InputKeys::Binding>(i)))) +
                "[/b]\n";
    return text + "\n" + Localization::Get("keys_fixed");
}

void MenuViewKeys::InitView() {
    MenuView::InitView();
    // Composed anew at each opening, so a key rebound in between shows correctly.
    if (engine::UILabel* l = LblText.get()) l->setText(HelpText());
}

void MenuViewKeys::Home() { Open("Settings"); }

// --- builders ------------------------------------------------------------------------------------

MenuViewRemote* BuildRemoteScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Remote");
    auto* view = go->AddComponent<MenuViewRemote>();
    menu_controls::Page(*go, "remote_title");
    view->LblText = HelpLabel(*go);
    engine::UIButton* back = menu_controls::Button(*go, "Back", "menu_back", -150, -300);
    engine::UIButton* home = menu_controls::Button(*go, "Home", "menu_home", 150, -300);
    back->onClick.Add([view] { view->Back(); });
    home->onClick.Add([view] { view->Home(); });
    LinkFocusRing({&back->gameObject(), &home->gameObject()});
    view->FirstControlFocus = &back->gameObject();
    return view;
}

MenuViewServer* BuildServerScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Server");
    auto* view = go->AddComponent<MenuViewServer>();
    menu_controls::Page(*go, "server_title");
    view->LblText = HelpLabel(*go);
    engine::UIButton* back = menu_controls::Button(*go, "Back", "menu_back", 0, -300);
    back->onClick.Add([view] { view->Back(); });
    LinkFocusRing({&back->gameObject()});
    view->FirstControlFocus = &back->gameObject();
    return view;
}

MenuViewReset* BuildResetScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Reset");
    auto* view = go->AddComponent<MenuViewReset>();
    menu_controls::Page(*go, "reset_title");
    // This text is fixed, so a UILocalize with a key supplies it and the view keeps no reference
    // to the label.
    HelpLabel(*go, 200)->gameObject().AddComponent<UILocalize>()->key = "reset_text";
    engine::UIButton* back = menu_controls::Button(*go, "Back", "menu_back", -150, -300);
    engine::UIButton* reset = menu_controls::Button(*go, "Reset", "reset_confirm", 150, -300);
    back->onClick.Add([view] { view->Back(); });
    reset->onClick.Add([view] { view->Reset(); });
    // the safe choice first
    LinkFocusRing({&back->gameObject(), &reset->gameObject()});
    // With the focus on Back, a confirm key pressed too early leaves the screen and erases
    // nothing.
    view->FirstControlFocus = &back->gameObject();
    return view;
}

MenuViewKeys* BuildKeysScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, "Keys");
    auto* view = go->AddComponent<MenuViewKeys>();
    menu_controls::Page(*go, "keys_title");
    // The list has a line for each binding plus the fixed keys, so it gets a taller box, a smaller
    // font and left alignment, and the button sits lower than on the other screens.
    engine::UILabel* l = HelpLabel(*go, 500);
    l->setFontSize(22);
    l->setAlignment(engine::TextAlignment::Left);
    view->LblText = l;
    engine::UIButton* home = menu_controls::Button(*go, "Home", "menu_back", 0, -320);
    home->onClick.Add([view] { view->Home(); });
    LinkFocusRing({&home->gameObject()});
    view->FirstControlFocus = &home->gameObject();
    return view;
}
