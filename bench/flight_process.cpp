// The game as a user runs it headless, one process per iteration, timed from spawn to exit:
// - BM_ProcessFreeFlight300s: box 0127, F18, an airborne free flight, cruise power with a touch of back stick, fixed seed
//   (it flies the whole 300 s), no --trace; x_realtime is flight seconds per wall-clock second;
// - BM_ProcessFirstFrame: the same start flown for one physics step: start-up to the first frame.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the game headless for `seconds` of flight; wall-clock seconds, or a negative value on
// failure. `cpu` gets the process's own processor time (user and system), which a busy machine
// does not inflate the way it does the wall clock.
double RunGame(const std::filesystem::path& dir, const std::string& seconds, double* cpu = nullptr) {
    const std::string input = (dir / "cruise.txt").string();
    std::ofstream(input) << "0 throttle 0.6\n0 pitch -0.03\n";
    std::vector<std::string> args = {SKYDECK_EXE, "--headless", "--data-dir", (dir / "data").string(), "--seed", "7",
                                     "--box", "0127", "--aircraft", "F18", "--seconds", seconds, "--input", input};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int err = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (err != 0) return -1;
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    if (cpu)
        *cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + 1e-6 * double(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? wall : -1;
}

void RunTimed(benchmark::State& state, const std::string& seconds, double flight) {
    const auto dir = std::filesystem::temp_directory_path() / "skydeck_bench_process";
    std::filesystem::create_directories(dir);
    RunGame(dir, "0.02");  // the first run creates the data folder and warms the file cache
    double total = 0, totalCpu = 0;
    for (auto _ : state) {
        double cpu = 0;
        const double wall = RunGame(dir, seconds, &cpu);
        if (wall < 0) {
            state.SkipWithError("the game did not exit cleanly");
            break;
        }
        state.SetIterationTime(wall);
        total += wall;
        totalCpu += cpu;
    }
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = 1000.0 * totalCpu / n;
    if (flight > 0 && total > 0) {
        state.counters["x_realtime"] = flight * n / total;
        state.counters["x_realtime_cpu"] = flight * n / totalCpu;
    }
    std::filesystem::remove_all(dir);
}

void BM_ProcessFreeFlight300s(benchmark::State& state) { RunTimed(state, "300", 300); }
BENCHMARK(BM_ProcessFreeFlight300s)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProcessFirstFrame(benchmark::State& state) { RunTimed(state, "0.02", 0); }
BENCHMARK(BM_ProcessFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
