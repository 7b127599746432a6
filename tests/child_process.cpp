// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "child_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testing_support {

namespace {

// Runs a function or a program in a forked child with chosen standard input, and collects its
// captured output and how it ended. The public functions prepare the command and any descriptors,
// then hand run_forked a closure that redirects the streams inside the child and runs the body or
// calls execvp. The parent reads the pipe to its end before it waits for the child. In the child,
// a failed redirection ends with status 126 and a failed exec with 127.
constexpr unsigned child_time_limit_seconds = 120;

// Standard input of the child: a temporary file holding `input`.
void redirect_standard_input(const std::string& input) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) _exit(126);
    if (!input.empty() && std::fwrite(input.data(), 1, input.size(), file) != input.size()) {
        _exit(126);
    }
    // Flushes the buffered bytes and moves the file offset back to 0. The descriptor made by dup2
    // shares that offset, so without this the child would start reading at the end of the input.
    std::rewind(file);
    if (dup2(fileno(file), STDIN_FILENO) < 0) _exit(126);
    // A stdin stream inherited from the parent may carry an end-of-file or error flag, which would
    // outlast the change of descriptor.
    std::clearerr(stdin);
}

// A descriptor whose reads give `input` and then fail with EIO: the ptmx side of a
// pseudo-terminal whose other side, in raw mode (no line editing, no newline translation),
// wrote `input` and was closed. Linux hands over what was written before it reports the
// hang-up as a failed read.
int input_then_read_error(const std::string& input) {
    const auto fail = [](const char* what) {
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
    };
    const int ptmx = posix_openpt(O_RDWR | O_NOCTTY);
    if (ptmx < 0) fail("posix_openpt");
    if (grantpt(ptmx) != 0 || unlockpt(ptmx) != 0) fail("grantpt or unlockpt");
    const char* name = ptsname(ptmx);
    if (name == nullptr) fail("ptsname");
    // Nothing reads the ptmx side yet, so a blocking write of more than the terminal buffers would
    // hang; with O_NONBLOCK it comes back short or fails, and the check below throws.
    const int terminal = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (terminal < 0) fail("open of the terminal");
    termios mode{};
    if (tcgetattr(terminal, &mode) != 0) fail("tcgetattr");
    cfmakeraw(&mode);
    if (tcsetattr(terminal, TCSANOW, &mode) != 0) fail("tcsetattr");
    if (!input.empty() &&
        write(terminal, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        fail("write to the terminal (is the input over its buffer?)");
    }
    close(terminal);
    return ptmx;
}

// The command that runs the program at `path`: the words of MQF_PROGRAM_WRAPPER first when
// it is set (a program that runs another, such as valgrind with its options), then the path.
std::vector<std::string> program_command(const std::string& path) {
    std::vector<std::string> words;
    if (const char* wrapper = std::getenv("MQF_PROGRAM_WRAPPER")) {
        std::istringstream in(wrapper);
        for (std::string word; in >> word;) words.push_back(word);
    }
    words.push_back(path);
    return words;
}

// Runs `in_child` in a forked child whose descriptor `captured` (standard output, or standard
// error) is a pipe the parent reads into the outcome's output.
ChildOutcome run_forked(const std::function<void()>& in_child, int captured = STDOUT_FILENO) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
    // Output still buffered at the fork would be copied into the child and written a second time
    // when the child flushes its streams.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(pipe_ends[0]);
        if (dup2(pipe_ends[1], captured) < 0) _exit(126);
        close(pipe_ends[1]);
        // A pending alarm survives execvp, so the limit also holds for programs: SIGALRM's default
        // action ends the child, and the outcome then carries that signal.
        alarm(child_time_limit_seconds);
        in_child();
        _exit(126);
    }
    // While the parent held this write end open, the read loop below would never see end of file.
    close(pipe_ends[1]);
    ChildOutcome outcome;
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(pipe_ends[0], chunk, sizeof chunk);
        if (n <= 0) break;
        outcome.output.append(chunk, static_cast<std::size_t>(n));
    }
    close(pipe_ends[0]);
    int status = 0;
    // Waiting comes after the pipe is drained, since a child blocked on a full pipe could not
    // exit.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        outcome.exited = true;
        outcome.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

}  // namespace

ChildOutcome run_in_child(const std::function<void()>& body, const std::string& input) {
    return run_forked([&] {
        redirect_standard_input(input);
        body();
        // Unlike _exit, this flushes stdio, so what the body printed reaches the pipe; a body that
        // returns normally counts as status 0.
        std::exit(0);
    });
}

ChildOutcome run_program(const std::string& path, const std::string& input) {
    const std::vector<std::string> command = program_command(path);
    std::vector<char*> arguments;
    // The pointers refer to the strings in command, which must stay alive and unchanged until
    // execvp; the null pushed last ends the list.
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    return run_forked([&] {
        redirect_standard_input(input);
        execvp(arguments[0], arguments.data());
        _exit(127);
    });
}

ChildOutcome run_program_with_output_to(const std::string& path, const std::string& input,
                                        const char* output_path) {
    const std::vector<std::string> command = program_command(path);
    std::vector<char*> arguments;
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    return run_forked(
        [&] {
            redirect_standard_input(input);
            if (output_path == nullptr) {
                // With a null output_path the program starts without a standard output, so its
                // writes there fail with EBADF unless it opens that descriptor again.
                close(STDOUT_FILENO);
            } else {
                const int fd = open(output_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(126);
                close(fd);
            }
            execvp(arguments[0], arguments.data());
            _exit(127);
        },
        STDERR_FILENO);
}

ChildOutcome run_program_with_failing_input(const std::string& path, const std::string& input,
                                            FailingInput failing, const char* output_path) {
    const std::vector<std::string> command = program_command(path);
    std::vector<char*> arguments;
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    // Reading a directory fails at once with EISDIR, and input is not used in that case; the other
    // case delivers input before the failure.
    const int failing_input = failing == FailingInput::directory ? open("/", O_RDONLY | O_DIRECTORY)
                                                                 : input_then_read_error(input);
    if (failing_input < 0) throw std::runtime_error("open of / failed");
    // The pipe carries standard output alone, so standard error goes to a file that the parent
    // reads after the child has ended. This avoids draining two pipes at once.
    std::FILE* errors = std::tmpfile();
    if (errors == nullptr) throw std::runtime_error("tmpfile failed");
    ChildOutcome outcome = run_forked([&] {
        if (dup2(failing_input, STDIN_FILENO) < 0) _exit(126);
        close(failing_input);
        if (dup2(fileno(errors), STDERR_FILENO) < 0) _exit(126);
        if (output_path != nullptr) {
            const int fd = open(output_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(126);
            close(fd);
        }
        execvp(arguments[0], arguments.data());
        _exit(127);
    });
    close(failing_input);
    // The child's writes moved the offset that both processes share, so reading has to start over
    // from the beginning.
    std::rewind(errors);
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, errors)) > 0;) {
        outcome.errors.append(chunk, n);
    }
    std::fclose(errors);
    return outcome;
}

}  // namespace testing_support
