/*
 * Runs each instrument's refresh on one named timer, cancelled before every start, and gives text
 * instruments a write to their label.
 */
#include "cockpit/gui_update_every.h"

#include "engine/base/log.h"
#include "engine/ui/widget.h"

namespace {
constexpr const char* kTimer = "UpdateEvery";
}  // namespace

void GUI_UpdateEvery::StartUpdates() {
    CancelInvoke(kTimer);
    // Written as a negation so that a NaN period is refused along with zero and negative ones.
    if (!(updateEvery > 0.0f)) {
        LOG_ERROR("instrument '" << name() << "': refresh period " << updateEvery << " s is not positive");
        return;
    }
    UpdateEvery();
    InvokeRepeating(kTimer, [this] { UpdateEvery(); }, updateEvery, updateEvery);
}

void GUI_UpdateEvery::StopUpdates() { CancelInvoke(kTimer); }

void GUI_UpdateEvery_Label::Awake() { label = gameObject().GetComponent<engine::UILabel>(); }

void GUI_UpdateEvery_Label::Show(const std::string& text) {
    if (label && label->text() != text) label->setText(text);
}
