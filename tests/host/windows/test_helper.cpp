// vantle-test-helper: what the end-to-end tests, which run on Linux, need done by a Windows
// program of their own under Wine.
//   hold FILE SHARING RELEASE      opens FILE as another program would, says "held", and
//                                  keeps it open until the file RELEASE exists. SHARING:
//                                  "read" shares reading, "write" reading and writing, and
//                                  neither shares deletion; "none" opens it for reading and
//                                  writing and shares nothing, as a board holding its file;
//                                  "map" maps it for reading, sharing everything, as a
//                                  viewer that maps what it shows
//   message CODE                   the system's text for the error CODE, as it gives it
//   version PROGRAM                the FileVersion of PROGRAM's version resource
//   manifest PROGRAM               PROGRAM's manifest, as Windows reads it before a start
//   attributes FILE [VALUE]        sets FILE's attributes to VALUE (hex) when given, then
//                                  says them in hex
//   without-tz PROGRAM [ARG...]    runs PROGRAM with TZ removed from its environment, and
//                                  ends as it ends: Wine still takes its own zone from the
//                                  TZ it started with, so the program gets Windows' zone
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void Say(const std::wstring& text) {
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                     nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length,
                        nullptr, nullptr);
    DWORD wrote = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &wrote,
              nullptr);
}

int Hold(const wchar_t* file, const std::wstring& sharing, const wchar_t* release) {
    DWORD access = GENERIC_READ;
    DWORD share = FILE_SHARE_READ;
    if (sharing == L"write") share |= FILE_SHARE_WRITE;
    if (sharing == L"none") {
        access |= GENERIC_WRITE;
        share = 0;
    }
    if (sharing == L"map") share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE handle =
        CreateFileW(file, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 2;
    HANDLE section = nullptr;
    const void* view = nullptr;
    if (sharing == L"map") {
        section = CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
        view = section != nullptr ? MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0) : nullptr;
        if (view == nullptr) return 2;
    }
    Say(L"held\n");
    // A minute at most, so that a failed test leaves nothing running.
    for (int wait = 0; wait < 3000 && GetFileAttributesW(release) == INVALID_FILE_ATTRIBUTES;
         ++wait)
        Sleep(20);
    if (view != nullptr) UnmapViewOfFile(view);
    if (section != nullptr) CloseHandle(section);
    CloseHandle(handle);
    return 0;
}

int Message(const wchar_t* code) {
    wchar_t text[1024];
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length =
        FormatMessageW(flags, nullptr, std::wcstoul(code, nullptr, 10), 0, text, 1024, nullptr);
    if (length == 0) return 2;
    Say(std::wstring(text, length));
    return 0;
}

int Attributes(const wchar_t* file, const wchar_t* value) {
    if (value != nullptr && !SetFileAttributesW(file, std::wcstoul(value, nullptr, 16))) return 2;
    DWORD attributes = GetFileAttributesW(file);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 2;
    wchar_t text[16];
    std::swprintf(text, 16, L"%lx\n", static_cast<unsigned long>(attributes));
    Say(text);
    return 0;
}

int Version(const wchar_t* program) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(program, &ignored);
    std::wstring info(size, L'\0');
    void* value = nullptr;
    UINT length = 0;
    if (size == 0 || !GetFileVersionInfoW(program, 0, size, info.data()) ||
        !VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\FileVersion", &value, &length))
        return 2;
    Say(std::wstring(static_cast<const wchar_t*>(value)) + L"\n");
    return 0;
}

int Manifest(const wchar_t* program) {
    HMODULE module = LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC found =
        module != nullptr ? FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST) : nullptr;
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    if (loaded == nullptr) return 2;
    const char* text = static_cast<const char*>(LockResource(loaded));
    DWORD wrote = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, SizeofResource(module, found), &wrote,
              nullptr);
    return 0;
}

int WithoutTimeZone(int count, wchar_t** arguments) {
    std::wstring line;
    for (int at = 0; at < count; ++at)
        line += (at > 0 ? L" \"" : L"\"") + std::wstring(arguments[at]) + L"\"";
    SetEnvironmentVariableW(L"TZ", nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return 126;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"hold" && argc == 5) return Hold(argv[2], argv[3], argv[4]);
    if (command == L"message" && argc == 3) return Message(argv[2]);
    if (command == L"version" && argc == 3) return Version(argv[2]);
    if (command == L"manifest" && argc == 3) return Manifest(argv[2]);
    if (command == L"attributes" && (argc == 3 || argc == 4))
        return Attributes(argv[2], argc == 4 ? argv[3] : nullptr);
    if (command == L"without-tz" && argc >= 3) return WithoutTimeZone(argc - 2, argv + 2);
    return 1;
}
