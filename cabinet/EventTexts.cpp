/*
 * Builds the German texts of the event log, its time stamp and the line of a cleared log. The
 * begin and end functions share AlarmText, which checks the position before it looks up the
 * source, so a position without a line gives an empty string. No state is kept between calls.
 */
#include "cabinet/EventTexts.h"

namespace rmk40 {

namespace {

std::string SourceWord(const AlarmSource& source, std::string_view caption, bool begins)
{
    switch (source.Kind) {
    case AlarmSourceKind::Humidity: return "Feuchtigkeit";
    case AlarmSourceKind::Temperature: return "Temperatur";
    case AlarmSourceKind::Security: return begins ? "Sicherheits" : "Sicherheit";
    default: return std::string(caption);
    }
}

std::string AlarmText(int position, std::string_view caption, bool begins)
{
    if (!HasEventLine(position))
        return {};
    // HasEventLine has ruled out a null source, so the pointer may be dereferenced here. For the
    // temperature, begins = true gives ": Temperatur - Alarm !" and false gives ": Temperatur - OK
    // !".
    return ": " + SourceWord(*SourceAt(position), caption, begins) + (begins ? " - Alarm !" : " - OK !");
}

}  // namespace

bool HasEventLine(int position)
{
    const AlarmSource* source = SourceAt(position);
    return source != nullptr && source->Evaluated();
}

std::string AlarmBeginText(int position, std::string_view caption)
{
    return AlarmText(position, caption, true);
}

std::string AlarmEndText(int position, std::string_view caption)
{
    return AlarmText(position, caption, false);
}

std::string ReactionNotStartedText()
{
    return ": Reaktion nicht gestartet: ";
}

std::string ConnectionLostText()
{
    return ": Verbindung zur RMK40 unterbrochen !";
}

std::string ConnectionRegainedText()
{
    return ": Verbindung zur RMK40 wiederhergestellt";
}

std::string EventStamp(std::string_view date, std::string_view time)
{
    return std::string(date) + " at " + std::string(time);
}

// The literal is split behind \xb4 because a hex escape takes in every hex digit that follows, and
// the c of "clock" is one.
std::string ClearedLine(std::string_view stamp)
{
    // The character before "clock" is the acute accent, 0xB4.
    return "Cleared on " + std::string(stamp)
        + " o\xb4"
          "clock !";
}

}  // namespace rmk40
