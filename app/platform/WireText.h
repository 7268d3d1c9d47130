#pragma once
// Windows-1252 bytes (the device's and the files' texts) to and from QString.

#include "cabinet/Answer.h"
#include "cabinet/Windows1252.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <string>
#include <string_view>

namespace rmk40 {

inline QString FromWindows1252(std::string_view bytes)
{
    const std::u32string text = DecodeWindows1252(bytes);
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToWindows1252(const QString& text)
{
    const QList<uint> ucs4 = text.toUcs4();
    return EncodeWindows1252(std::u32string(ucs4.begin(), ucs4.end()));
}

// A text the device answered; the empty text for no answer.
inline QString AnsweredText(const Answer<std::string>& text)
{
    return text ? FromWindows1252(*text) : QString();
}

}  // namespace rmk40
