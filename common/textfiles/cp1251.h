#pragma once
#include <QString>
#include <string>
#include <string_view>

// Windows-1251, the ANSI code page of the systems the suite's files come from.
namespace cp1251 {

// Appends the UTF-8 form of the Windows-1251 bytes to out.
void decodeAppend(std::string_view bytes, std::string &out);

// True when every character of the text has a Windows-1251 byte.
bool canEncode(QStringView text);

// The Windows-1251 bytes of a text for which canEncode() holds.
QByteArray encode(QStringView text);

} // namespace cp1251
