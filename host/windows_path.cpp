#include "host/windows_path.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vantor::host {

#if defined(_WIN32)
namespace {

// The system's answer to a call that fills a wide buffer, or empty.
template <typename Call>
std::wstring wideAnswer(Call call) {
    std::wstring text(MAX_PATH, L'\0');
    DWORD length = call(text.data(), static_cast<DWORD>(text.size()));
    if (length > text.size()) {
        text.assign(length, L'\0');
        length = call(text.data(), static_cast<DWORD>(text.size()));
    }
    if (length == 0 || length >= text.size()) return {};
    text.resize(length);
    return text;
}

// "\\?\" before a full path lets the wide calls reach past MAX_PATH on any
// Windows; the answer keeps it, and the plug-in must not see it.
constexpr std::wstring_view kLongPrefix = L"\\\\?\\";

std::string narrow(const std::wstring& text) {
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
    std::string narrowed(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrowed.data(),
                        bytes, nullptr, nullptr);
    return narrowed;
}

std::wstring fullPath(const std::filesystem::path& file) {
    const std::wstring given = file.wstring();
    return wideAnswer([&](wchar_t* buffer, DWORD size) {
        return GetFullPathNameW(given.c_str(), size, buffer, nullptr);
    });
}

// A full path the prefix can go before: on a drive, not a share or a device.
bool takesPrefix(const std::wstring& full) {
    return full.size() >= 3 && full[1] == L':' && full[2] == L'\\';
}

}  // namespace

std::filesystem::path systemPath(const std::filesystem::path& file) {
    const std::wstring full = fullPath(file);
    if (full.size() < MAX_PATH || !takesPrefix(full)) return file;
    return std::wstring(kLongPrefix) + full;
}

std::string pluginPath(const std::filesystem::path& file) {
    const std::wstring full = fullPath(file);
    if (full.size() < MAX_PATH || !takesPrefix(full)) return file.string();
    const std::wstring prefixed = std::wstring(kLongPrefix) + full;
    std::wstring shortened = wideAnswer([&](wchar_t* buffer, DWORD size) {
        return GetShortPathNameW(prefixed.c_str(), buffer, size);
    });
    if (shortened.starts_with(kLongPrefix)) shortened.erase(0, kLongPrefix.size());
    if (!shortened.empty() && shortened.size() < MAX_PATH) return narrow(shortened);
    return file.string();
}
#else
std::filesystem::path systemPath(const std::filesystem::path& file) { return file; }

std::string pluginPath(const std::filesystem::path& file) { return file.string(); }
#endif

}  // namespace vantor::host
