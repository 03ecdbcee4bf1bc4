#include "engine/base/prefs.h"

#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/base/random.h"

using engine::Prefs;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = testing::TempDir() + "prefs_XXXXXX";
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        path_ = dir_ + "/prefs.db";
        engine::log::setStderr(false);
    }
    void TearDown() override {
        Prefs::Close();
        engine::log::setStderr(true);
        fs::remove_all(dir_);
    }
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(path_));
    }
    std::vector<std::string> CorruptCopies() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (const std::string name = e.path().filename().string();
                name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal"))
                out.push_back(e.path().string());
        return out;
    }

    std::string dir_;
    std::string path_;
};

TEST_F(PrefsTest, ValuesSurviveReopen) {
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::Path(), path_);
    const float floats[] = {0.1f, -0.0f, 3.4028235e38f, 1e-45f, 0.4f, -123.456f};
    for (std::size_t i = 0; i < std::size(floats); ++i) Prefs::SetFloat("f" + std::to_string(i), floats[i]);
    Prefs::SetInt("i", -2147483647 - 1);
    Prefs::SetInt("n", 42);
    Prefs::SetString("s", "F18 \xE2\x82\xAC 'quoted' \"double\"");
    Prefs::SetString("empty", "");
    const std::string hostile = "x'); DROP TABLE prefs; --";
    Prefs::SetInt(hostile, 7);
    EXPECT_TRUE(fs::exists(path_ + "-wal"));  // the store runs in WAL mode

    Reopen();
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        const float got = Prefs::GetFloat("f" + std::to_string(i), 99.0f);
        EXPECT_EQ(std::memcmp(&got, &floats[i], sizeof got), 0) << floats[i] << " read back as " << got;
    }
    EXPECT_EQ(Prefs::GetInt("i"), -2147483647 - 1);
    EXPECT_EQ(Prefs::GetInt("n"), 42);
    EXPECT_EQ(Prefs::GetString("s"), "F18 \xE2\x82\xAC 'quoted' \"double\"");
    EXPECT_TRUE(Prefs::HasKey("empty"));
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
    EXPECT_EQ(Prefs::GetInt(hostile), 7);
    EXPECT_FALSE(Prefs::HasKey("missing"));
    EXPECT_EQ(Prefs::GetInt("missing", 5), 5);
}

TEST_F(PrefsTest, NaNSurvivesReopen) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Reopen();
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan", 1.0f)));
}

// Each commit appends to the write-ahead log; writing back the value a key already holds on
// disk commits nothing (no wait for the disk), any other write does.
TEST_F(PrefsTest, RewritingTheStoredValueCommitsNothing) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("n", 1);
    Prefs::SetFloat("f", 0.0f);
    Prefs::SetString("s", "a");
    Reopen();  // values read from disk count as stored too
    const std::string wal = path_ + "-wal";
    auto walSize = [&] { return fs::exists(wal) ? fs::file_size(wal) : 0u; };
    struct Case {
        const char* what;
        std::function<void()> write;
        bool commits;
    } cases[] = {
        {"same int", [] { Prefs::SetInt("n", 1); }, false},
        {"same float", [] { Prefs::SetFloat("f", 0.0f); }, false},
        {"same string", [] { Prefs::SetString("s", "a"); }, false},
        {"other int", [] { Prefs::SetInt("n", 2); }, true},
        {"negative zero", [] { Prefs::SetFloat("f", -0.0f); }, true},
        {"same value, other kind", [] { Prefs::SetFloat("n", 2.0f); }, true},
        {"new key", [] { Prefs::SetString("t", "a"); }, true},
        {"after a delete", [] { Prefs::DeleteKey("s"); Prefs::SetString("s", "a"); }, true},
    };
    for (const Case& c : cases) {
        const auto before = walSize();
        c.write();
        EXPECT_EQ(walSize() > before, c.commits) << c.what;
    }
    Reopen();
    EXPECT_EQ(Prefs::GetInt("n", 0), 0);  // now a float
    EXPECT_EQ(Prefs::GetFloat("n"), 2.0f);
    EXPECT_TRUE(std::signbit(Prefs::GetFloat("f", 1.0f)));
    EXPECT_EQ(Prefs::GetString("s"), "a");
}

TEST_F(PrefsTest, ReadingAnotherKindGivesTheDefault) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("int", 3);
    Prefs::SetFloat("float", 2.5f);
    Prefs::SetString("text", "7");
    for (int pass = 0; pass < 2; ++pass) {  // from the cache, then from the file
        EXPECT_EQ(Prefs::GetFloat("int", -1.0f), -1.0f);
        EXPECT_EQ(Prefs::GetString("int", "d"), "d");
        EXPECT_EQ(Prefs::GetInt("float", -1), -1);
        EXPECT_EQ(Prefs::GetInt("text", -1), -1);
        EXPECT_TRUE(Prefs::HasKey("int") && Prefs::HasKey("float") && Prefs::HasKey("text"));
        Reopen();
    }
    // Writing another kind replaces the value and its kind.
    Prefs::SetString("int", "now text");
    Reopen();
    EXPECT_EQ(Prefs::GetInt("int", -1), -1);
    EXPECT_EQ(Prefs::GetString("int"), "now text");
}

TEST_F(PrefsTest, DeletesSurviveReopen) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::DeleteKey("a");
    Prefs::DeleteKey("never-there");
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("b"), 2);

    Prefs::DeleteAll();
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("b"));
    Prefs::SetInt("c", 3);  // the store still takes writes after a delete-all
    Reopen();
    EXPECT_EQ(Prefs::GetInt("c"), 3);
}

// A child process writes keys in a loop and reports each index once its write returned; it is
// killed at a random moment. Every reported value must be in the store, and the store readable.
TEST_F(PrefsTest, KilledWriterLosesNoCommittedValue) {
    engine::Random::InitState(2024);
    int total = 0;
    for (int round = 0; round < 4; ++round) {
        Prefs::Close();  // no connection may cross fork()
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            if (!Prefs::Open(path_)) _exit(3);
            for (int i = 0;; ++i) {
                const std::string k = "r" + std::to_string(round) + "k" + std::to_string(i);
                Prefs::SetInt(k, i);
                Prefs::SetString(k + "s", std::string(static_cast<std::size_t>(i % 500), 'x'));
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
            }
        }
        close(fds[1]);
        // The kill falls at a random moment after the first commit, however slow the disk is.
        int last = -1, i = 0;
        if (read(fds[0], &i, sizeof i) == sizeof i) last = i;
        usleep(static_cast<useconds_t>(engine::Random::Range(5000, 60000)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited on its own: " << WEXITSTATUS(status);
        while (read(fds[0], &i, sizeof i) == sizeof i) last = i;
        close(fds[0]);
        ASSERT_GE(last, 0) << "round " << round << ": the writer reported nothing";
        total += last + 1;

        ASSERT_TRUE(Prefs::Open(path_));
        EXPECT_TRUE(CorruptCopies().empty()) << "the store was found damaged after a kill";
        for (int r = 0; r <= round; ++r) EXPECT_TRUE(Prefs::HasKey("r" + std::to_string(r) + "k0"));
        for (int k = 0; k <= last; ++k) {
            const std::string key = "r" + std::to_string(round) + "k" + std::to_string(k);
            ASSERT_EQ(Prefs::GetInt(key, -1), k) << key;
            ASSERT_EQ(Prefs::GetString(key + "s", "?").size(), static_cast<std::size_t>(k % 500)) << key;
        }
    }
    EXPECT_GE(total, 4);
}

TEST_F(PrefsTest, DamagedStoreIsMovedAsideAndAFreshOneWorks) {
    // A real store, then cut to its first pages: the header survives, the tree does not.
    ASSERT_TRUE(Prefs::Open(path_));
    for (int i = 0; i < 400; ++i) Prefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
    Prefs::Close();
    const auto fullSize = fs::file_size(path_);
    ASSERT_GT(fullSize, 16384u);
    const std::string truncated = dir_ + "/truncated.db";
    fs::copy_file(path_, truncated);
    fs::resize_file(truncated, fullSize / 3);

    const std::string garbage = dir_ + "/garbage.db";
    {
        std::ofstream out(garbage, std::ios::binary);
        for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 131 + 7) & 0xff));
    }
    const std::string text = dir_ + "/text.db";
    std::ofstream(text) << "this is not a database at all, but it is long enough to have a header........";

    for (const std::string& damaged : {truncated, garbage, text}) {
        SCOPED_TRACE(damaged);
        const std::string file = dir_ + "/log-" + fs::path(damaged).stem().string() + ".txt";
        engine::log::openFile(file);
        const bool opened = Prefs::Open(damaged);
        engine::log::openFile("");
        ASSERT_TRUE(opened);
        std::ifstream in(file);
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(log.find("[warning] prefs: store " + damaged + " was damaged; moved to " + damaged + ".corrupt-"),
                  std::string::npos)
            << log;

        EXPECT_FALSE(Prefs::HasKey("key1"));
        Prefs::SetInt("fresh", 1);
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(damaged));
        EXPECT_EQ(Prefs::GetInt("fresh"), 1);
        Prefs::Close();
    }
    EXPECT_EQ(CorruptCopies().size(), 3u);
    // The original store was never touched.
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetString("key399").size(), 200u);
}

TEST_F(PrefsTest, EmptyFileIsAFreshStoreNotADamagedOne) {
    std::ofstream(path_).close();
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("a", 1);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_TRUE(CorruptCopies().empty());
}

TEST_F(PrefsTest, UncreatableFolderFallsBackToMemory) {
    std::ofstream(dir_ + "/plain-file") << "x";
    const std::string path = dir_ + "/plain-file/sub/prefs.db";  // a folder under a file
    EXPECT_FALSE(Prefs::Open(path));
    EXPECT_NE(engine::log::lastLine().find("in memory"), std::string::npos) << engine::log::lastLine();
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::GetFloat("volume", 0.8f), 0.8f);
    Prefs::SetFloat("volume", 0.3f);
    Prefs::SetString("name", "pilot");
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.3f);
    EXPECT_EQ(Prefs::GetString("name"), "pilot");
    Prefs::DeleteKey("name");
    EXPECT_FALSE(Prefs::HasKey("name"));
    Prefs::DeleteAll();
    Prefs::Save();
    EXPECT_FALSE(Prefs::HasKey("volume"));
}

// Runs `body` in a child process as a user the permission bits apply to (root ignores them: the
// child drops to "nobody" then) and returns its exit code; 77 when it cannot drop privileges.
int RunAsPlainUser(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// A data folder the user cannot enter: a clear log line and the in-memory store, never an abort.
TEST_F(PrefsTest, FolderThatCannotBeEnteredFallsBackToMemory) {
    const std::string locked = dir_ + "/locked";
    ASSERT_TRUE(fs::create_directory(locked));
    fs::permissions(dir_, fs::perms::all);  // the plain user reaches the folder, not into it
    fs::permissions(locked, fs::perms::none);
    const std::string log = dir_ + "/child.log";
    const int rc = RunAsPlainUser([&] {
        engine::log::openFile(log);
        try {
            if (Prefs::Open(locked + "/prefs.db") || Prefs::IsOpen()) return 1;
        } catch (const std::exception&) {
            return 2;
        }
        Prefs::SetInt("a", 5);
        return Prefs::GetInt("a") == 5 ? 0 : 3;
    });
    fs::permissions(locked, fs::perms::owner_all);
    if (rc == 77) GTEST_SKIP() << "cannot run as a plain user here";
    EXPECT_EQ(rc, 0) << ReadAll(log);
    const std::string text = ReadAll(log);
    EXPECT_NE(text.find("cannot enter folder " + locked), std::string::npos) << text;
    EXPECT_NE(text.find("in memory"), std::string::npos) << text;
}

// A store the user may read but not write: its values are read, and a run of failed writes is
// logged once, not once per key.
TEST_F(PrefsTest, ReadOnlyStoreIsReadAndItsWriteFailureLoggedOnce) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("stored", 42);
    Prefs::Close();
    fs::permissions(dir_, fs::perms::all);  // -wal and -shm may be made beside it
    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string log = dir_ + "/child.log";
    const int rc = RunAsPlainUser([&] {
        engine::log::openFile(log);
        if (!Prefs::Open(path_)) return 1;
        if (Prefs::GetInt("stored") != 42) return 2;
        for (int i = 0; i < 20; ++i) Prefs::SetInt("k" + std::to_string(i), i);
        Prefs::DeleteKey("stored");
        return Prefs::GetInt("k19") == 19 ? 0 : 3;  // kept in memory for the session
    });
    if (rc == 77) GTEST_SKIP() << "cannot run as a plain user here";
    const std::string text = ReadAll(log);
    EXPECT_EQ(rc, 0) << text;
    EXPECT_EQ(Count(text, "failed"), 1u) << text;
    EXPECT_NE(text.find("further failures are not logged"), std::string::npos) << text;
}

}  // namespace
