// SPDX-License-Identifier: MIT
// Piped and redirected input's encoding, decided once for the whole input, on
// the system's own code pages.
#include "platform/windows/piped_console.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

#include <windows.h>

namespace goblins::testing {
namespace {

// A handle from which `bytes` are read: a file on disk or a pipe. Closed, and the file deleted, at the end.
class InputOf {
public:
    InputOf(const std::string& bytes, bool file) {
        if (file) {
            openFile(bytes);
        } else {
            openPipe(bytes);
        }
    }
    ~InputOf() {
        CloseHandle(handle_);
        if (!path_.empty()) {
            DeleteFileW(path_.c_str());
        }
    }
    InputOf(const InputOf&) = delete;
    InputOf& operator=(const InputOf&) = delete;

    HANDLE handle() const { return handle_; }

    // What is left to read from the handle.
    std::string rest() const {
        std::string bytes;
        char buffer[256];
        DWORD read = 0;
        while (ReadFile(handle_, buffer, sizeof buffer, &read, nullptr) != 0 && read > 0) {
            bytes.append(buffer, read);
        }
        return bytes;
    }

private:
    void openFile(const std::string& bytes) {
        wchar_t folder[MAX_PATH] = {};
        wchar_t path[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        GetTempFileNameW(folder, L"gob", 0, path);
        path_ = path;
        const HANDLE writing = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(writing, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(writing);
        handle_ = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    }

    void openPipe(const std::string& bytes) {
        HANDLE writing = nullptr;
        CreatePipe(&handle_, &writing, nullptr, 65536);
        DWORD written = 0;
        WriteFile(writing, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(writing);
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::wstring path_;
};

std::string readAs(const std::string& bytes, PipedText::Decoding decoding) {
    std::istringstream source(bytes);
    PipedText text(*source.rdbuf(), std::move(decoding));
    return {std::istreambuf_iterator<char>(&text), std::istreambuf_iterator<char>()};
}

// Names as Notepad saves them ("ANSI") on Russian, Chinese and Japanese Windows, and as
// cmd pipes them there. Each begins with two bytes that happen to be UTF-8 for another letter.
TEST(PipedInput, ANameIsReadInOneCodePageWhereItIsNotAllUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        bool file;
        UINT consoleCodePage;
        UINT ansiCodePage;
        std::string text;
    };
    const std::string fyodorUtf8 = "\xd0\xa4\xd1\x91\xd0\xb4\xd0\xbe\xd1\x80";
    const Case cases[] = {
        {"Fyodor in 1251, a file", "\xd4\xb8\xe4\xee\xf0\r\nsqy", true, 866, 1251, fyodorUtf8 + "\nsqy"},
        {"Xiao Ming in 936, a file", "\xd0\xa1\xc3\xf7\r\n", true, 936, 936, "\xe5\xb0\x8f\xe6\x98\x8e\n"},
        {"half-width katakana in 932, a file", "\xc3\xbd\xc4\r\n", true, 932, 932,
         "\xef\xbe\x83\xef\xbd\xbd\xef\xbe\x84\n"},
        {"a UTF-8 file in a 1251 system", fyodorUtf8 + "\r\n", true, 866, 1251, fyodorUtf8 + "\n"},
        {"a file UTF-8 but for its last byte", "\xc3\xa9\n\xe9", true, 850, 1252,
         "\xc3\x83\xc2\xa9\n\xc3\xa9"},
        {"Fyodor in 1251, a pipe", "\xd4\xb8\xe4\xee\xf0\r\nsqy", false, 1251, 1252, fyodorUtf8 + "\nsqy"},
        {"Xiao Ming in 936, a pipe", "\xd0\xa1\xc3\xf7\r\n", false, 936, 1252, "\xe5\xb0\x8f\xe6\x98\x8e\n"},
        {"half-width katakana in 932, a pipe", "\xc3\xbd\xc4\r\n", false, 932, 1252,
         "\xef\xbe\x83\xef\xbd\xbd\xef\xbe\x84\n"},
    };
    for (const Case& c : cases) {
        const InputOf input(c.bytes, c.file);
        EXPECT_EQ(readAs(c.bytes, decodingOfInput(input.handle(), c.consoleCodePage, c.ansiCodePage)), c.text)
            << c.what;
        // A file read ahead is read again from where it was.
        EXPECT_EQ(input.rest(), c.bytes) << c.what;
    }
}

} // namespace
} // namespace goblins::testing
