// The registry (advapi32 shape). Results are error codes (LONG): regSuccess (0), and the
// failures below.
#pragma once

#include "os/types.h"

namespace os {

struct HkeyTag;
using Hkey = HkeyTag*;

// The predefined roots, sign-extended as the platform defines them.
inline Hkey hkeyCurrentUser() {
    return reinterpret_cast<Hkey>(
        static_cast<std::intptr_t>(static_cast<std::int32_t>(0x80000001)));
}
inline Hkey hkeyLocalMachine() {
    return reinterpret_cast<Hkey>(
        static_cast<std::intptr_t>(static_cast<std::int32_t>(0x80000002)));
}

constexpr Dword keyQueryValue = 0x0001;
constexpr Dword keySetValue = 0x0002;
constexpr Dword keyCreateSubKey = 0x0004;
constexpr Dword keyRead = 0x20019;
constexpr Dword keyWrite = 0x20006;

constexpr Dword regNone = 0;
constexpr Dword regSz = 1;
constexpr Dword regDword = 4;

constexpr long regSuccess = 0;
constexpr long regFileNotFound = 2;
constexpr long regAccessDenied = 5;
constexpr long regInvalidHandle = 6;
constexpr long regInvalidParameter = 87;
constexpr long regMoreData = 234;

long regOpenKeyExA(Hkey key, const char* subKey, Dword options, Dword access, Hkey* result);
long regCreateKeyExA(Hkey key, const char* subKey, Dword reserved, char* keyClass, Dword options,
                     Dword access, const void* security, Hkey* result, Dword* disposition);
long regSetValueExA(Hkey key, const char* valueName, Dword reserved, Dword type,
                    const unsigned char* data, Dword size);
// size: in, the buffer's size; out, the value's size. A short buffer gives regMoreData.
long regQueryValueExA(Hkey key, const char* valueName, Dword* reserved, Dword* type,
                      unsigned char* data, Dword* size);
long regDeleteValueA(Hkey key, const char* valueName);
long regCloseKey(Hkey key);

} // namespace os
