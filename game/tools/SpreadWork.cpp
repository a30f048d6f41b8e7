#include "game/tools/SpreadWork.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/DataFolder.h"

#ifndef __EMSCRIPTEN__
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace Pellora::Tools {

namespace fs = std::filesystem;

namespace {
constexpr size_t kMaxWorkers = 8;

// A worker's results: for each piece of work, its index and the problems it added.
void WriteString(std::FILE* f, const std::string& s) {
    uint64_t n = s.size();
    std::fwrite(&n, sizeof n, 1, f);
    std::fwrite(s.data(), 1, s.size(), f);
}
bool ReadString(std::FILE* f, std::string& s) {
    uint64_t n = 0;
    if (std::fread(&n, sizeof n, 1, f) != 1 || n > (1u << 30)) return false;
    s.resize(n);
    return std::fread(s.data(), 1, n, f) == n;
}

void RunHere(size_t count, const std::function<void(size_t)>& work) {
    for (size_t i = 0; i < count; ++i) work(i);
}
}  // namespace

size_t WorkerCount(size_t count) {
#ifdef __EMSCRIPTEN__
    (void)count;
    return 1;
#else
    size_t cpus = std::max<size_t>(1, std::thread::hardware_concurrency());
    return std::max<size_t>(1, std::min({count, cpus, kMaxWorkers}));
#endif
}

void SpreadOverWorkers(size_t count, ValidationReport& report, const std::function<void(size_t)>& work,
                       const std::function<void()>& workerStart) {
    const size_t workers = WorkerCount(count);
#ifdef __EMSCRIPTEN__
    RunHere(count, work);
    (void)report;
    (void)workers;
    (void)workerStart;
#else
    if (workers <= 1) return RunHere(count, work);
    std::fflush(nullptr);  // nothing buffered here is written twice by the workers
    struct Worker {
        pid_t pid = -1;
        std::FILE* results = nullptr;
    };
    std::vector<Worker> started;
    for (size_t w = 0; w < workers; ++w) {
        std::FILE* results = std::tmpfile();
        if (!results) break;
        pid_t pid = fork();
        if (pid < 0) {
            std::fclose(results);
            break;
        }
        if (pid == 0) {
            // The worker: its share of the work, then straight out, without running what this
            // process would run at its own exit.
            std::string data = (fs::temp_directory_path() / "pellora-worker-XXXXXX").string();
            if (!mkdtemp(data.data())) _exit(1);
            engine::DataFolder::SetOverride(data);
            if (workerStart) workerStart();
            for (size_t i = w; i < count; i += workers) {
                size_t before = report.problems().size();
                work(i);
                const auto& problems = report.problems();
                uint64_t index = i, added = problems.size() - before;
                std::fwrite(&index, sizeof index, 1, results);
                std::fwrite(&added, sizeof added, 1, results);
                for (size_t p = before; p < problems.size(); ++p) {
                    WriteString(results, problems[p].file);
                    WriteString(results, problems[p].pointer);
                    WriteString(results, problems[p].message);
                }
            }
            std::fflush(results);
            std::error_code ec;
            fs::remove_all(data, ec);
            _exit(std::ferror(results) ? 1 : 0);
        }
        started.push_back({pid, results});
    }
    if (started.size() < workers) {
        // Too few workers to share the work as planned: wait for the ones made, and do it here.
        for (Worker& w : started) {
            int status = 0;
            waitpid(w.pid, &status, 0);
            std::fclose(w.results);
        }
        return RunHere(count, work);
    }

    std::vector<std::vector<Problem> > found(count);
    std::vector<bool> done(count, false);
    for (Worker& w : started) {
        int status = 0;
        waitpid(w.pid, &status, 0);
        std::rewind(w.results);
        for (;;) {
            uint64_t index = 0, added = 0;
            if (std::fread(&index, sizeof index, 1, w.results) != 1 ||
                std::fread(&added, sizeof added, 1, w.results) != 1 || index >= count)
                break;
            std::vector<Problem> problems(added);
            bool ok = true;
            for (Problem& p : problems)
                ok = ok && ReadString(w.results, p.file) && ReadString(w.results, p.pointer) &&
                     ReadString(w.results, p.message);
            if (!ok) break;
            found[index] = std::move(problems);
            done[index] = true;
        }
        std::fclose(w.results);
    }
    for (size_t i = 0; i < count; ++i) {
        // A worker that died on its way (a crash in a level) leaves its work undone: done here,
        // where the failure is seen as it would be without workers.
        if (!done[i]) {
            work(i);
            continue;
        }
        for (Problem& p : found[i]) report.Add(std::move(p.file), std::move(p.pointer), std::move(p.message));
    }
#endif
}

}  // namespace Pellora::Tools
