/*
 * Runs a program in a child process and gathers how it ended, what it used and what it printed.
 * Input and outputs pass through three files in the working folder, so two runs in one folder at
 * once would overwrite each other's files. The parent polls the child until it ends or the time
 * limit passes, and reads the output files only after the child has been waited for.
 */
#include "ShellProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

namespace TavoHostile {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder, double limitSeconds, const std::string& input,
                         const std::vector<std::string>& environment, const ProcessWatch& watch) {
    // The outputs go to files, so that a program writing megabytes cannot
    // block on a full pipe while nobody reads it.
    const std::string outPath = folder + "/.stdout";
    const std::string errPath = folder + "/.stderr";
    const std::string inPath = folder + "/.stdin";
    std::ofstream(inPath, std::ios::binary) << input;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // execve finds the end of each list by its null pointer. The entries point into the caller's
    // strings, which must stay unchanged until the child has started.
    argv.push_back(nullptr);
    // The added ones first: of two with the same name, the first counts.
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    for (char** variable = environ; *variable != nullptr; ++variable) {
        envp.push_back(*variable);
    }
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) {
            // A failed setup leaves by 126 and a failed execve by 127, so the caller sees either
            // as an ordinary exit with that status.
            _exit(126);
        }
        const int in = open(inPath.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) {
            _exit(126);
        }
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }

    ProcessResult result;
    int status = 0;
    struct rusage usage {};
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed.count() > limitSeconds) {
            kill(child, SIGKILL);
            // This wait blocks until the killed child is gone, and fills `status` and `usage` for
            // the result below, which then reports SIGKILL as the signal.
            wait4(child, &status, 0, &usage);
            result.timedOut = true;
            break;
        }
        if (watch) {
            watch(child);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Whole seconds and microseconds are added apart: 1 s 250000 us of user time and 0 s 500000 us
    // of system time give 1.75.
    result.processorSeconds =
        static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.maxResidentKilobytes = usage.ru_maxrss;
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

}  // namespace TavoHostile
