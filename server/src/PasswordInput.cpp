/*
 * Reads a new password from a file, from the terminal without echo, or from piped standard input,
 * and rejects an empty one or one longer than 1024 bytes.
 */
#include "PasswordInput.h"

#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <iostream>

namespace ledger {

namespace {

void DropLineEnd(std::string &line)
{
    // Strips every trailing CR and LF, so "secret\r\n" from a CRLF file yields "secret".
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
}

std::string ReadHidden(const char *prompt)
{
    // Prompts go to standard error, leaving standard output free.
    std::cerr << prompt << std::flush;
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    // Only echo is turned off; the other terminal flags are kept, and the old settings come back
    // right after the read.
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::string line;
    std::getline(std::cin, line);
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    // The Enter key was not echoed, so the line end is printed here.
    std::cerr << "\n";
    DropLineEnd(line);
    return line;
}

} // namespace

std::optional<std::string> ReadNewPassword(const std::optional<std::string> &file, std::string &error)
{
    std::string password;
    if (file) {
        std::ifstream in(*file, std::ios::binary);
        if (!in) {
            error = "cannot read " + *file;
            return std::nullopt;
        }
        std::getline(in, password);
        DropLineEnd(password);
    } else if (isatty(STDIN_FILENO)) {
        password = ReadHidden("Password: ");
        if (ReadHidden("Repeat the password: ") != password) {
            error = "the passwords differ";
            return std::nullopt;
        }
    } else {
        std::getline(std::cin, password);
        DropLineEnd(password);
    }
    // Checked after the line ends are stripped, so a line holding only "\r" counts as empty.
    if (password.empty()) {
        error = "the password is empty";
        return std::nullopt;
    }
    // The limit counts bytes, so a password in a multibyte encoding reaches it with fewer
    // characters.
    if (password.size() > 1024) {
        error = "the password is longer than 1024 bytes";
        return std::nullopt;
    }
    return password;
}

} // namespace ledger
