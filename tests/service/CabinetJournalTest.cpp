// The journal's line of each event of a cabinet: its priority, fields and
// message, and the form stderr gives it outside systemd.

#include "service/CabinetJournal.h"

#include <gtest/gtest.h>

namespace rmk40::service {
namespace {

using Kind = CabinetEvent::Kind;

// Each row is one event taken through JournalLineOf, then MessageOf and StderrFormOf. The message
// is the cabinet's name followed by the event's text. A reason after a loss is joined with "; ",
// and with an empty reason no separator appears. The text of ReactionNotStarted already ends in ":
// ", so there the reason follows directly.
TEST(CabinetJournal, EachEventIsOneLineWithItsPriorityFieldsAndReason)
{
    // The rows borrow these two pointers, and the loop below reads MachineName through them, so a
    // name that SourceNamed does not find has to end the test here.
    const AlarmSource* smoke = SourceNamed("digital1");
    const AlarmSource* temperature = SourceNamed("temperature");
    ASSERT_TRUE(smoke && temperature);
    const struct {
        Kind kind;
        // Null for the events that concern the whole cabinet. Their stderr form then has no
        // source= field.
        const AlarmSource* source;
        std::string text, reason;
        Priority priority;
        // The stderr form is "rmk40d: ", the message, and the priority and fields in brackets,
        // such as [warning event=begin source=digital1].
        std::string event, message, stderrForm;
    } cases[] = {
        {Kind::Answering, nullptr, "", "", Priority::Notice, "first-answer", "nord: the cabinet answers",
         "rmk40d: nord: the cabinet answers [notice event=first-answer]"},
        {Kind::StoppedAnswering, nullptr, ": Verbindung zur RMK40 unterbrochen !",
         "cannot open the port: /dev/ttyUSB3: No such file or directory", Priority::Error, "lost",
         "nord: Verbindung zur RMK40 unterbrochen !; cannot open the port: /dev/ttyUSB3: No such file or directory",
         "rmk40d: nord: Verbindung zur RMK40 unterbrochen !; cannot open the port: /dev/ttyUSB3: No such file or "
         "directory [error event=lost]"},
        {Kind::StoppedAnswering, nullptr, ": Verbindung zur RMK40 unterbrochen !", "", Priority::Error, "lost",
         "nord: Verbindung zur RMK40 unterbrochen !",
         "rmk40d: nord: Verbindung zur RMK40 unterbrochen ! [error event=lost]"},
        {Kind::AnsweringAgain, nullptr, ": Verbindung zur RMK40 wiederhergestellt", "", Priority::Notice, "regained",
         "nord: Verbindung zur RMK40 wiederhergestellt",
         "rmk40d: nord: Verbindung zur RMK40 wiederhergestellt [notice event=regained]"},
        // The event log's alarm lines start with their own ": ".
        {Kind::AlarmBegins, smoke, ": Rauchmelder - Alarm !", "", Priority::Warning, "begin",
         "nord: Rauchmelder - Alarm !", "rmk40d: nord: Rauchmelder - Alarm ! [warning event=begin source=digital1]"},
        {Kind::AlarmEnds, smoke, ": Rauchmelder - OK !", "", Priority::Notice, "end", "nord: Rauchmelder - OK !",
         "rmk40d: nord: Rauchmelder - OK ! [notice event=end source=digital1]"},
        {Kind::ReactionNotStarted, temperature,
         ": Temperatur - Alarm !: Reaktion nicht gestartet: ", "/opt/x: No such file or directory", Priority::Notice,
         "reaction-failed", "nord: Temperatur - Alarm !: Reaktion nicht gestartet: /opt/x: No such file or directory",
         "rmk40d: nord: Temperatur - Alarm !: Reaktion nicht gestartet: /opt/x: No such file or directory [notice "
         "event=reaction-failed source=temperature]"},
    };
    for (const auto& c : cases) {
        // The two empty braces are members of the event that this table leaves at their defaults.
        // Initialisation is by position, so a new member in CabinetEvent shifts what c.text and
        // c.reason fill.
        const JournalLine line = JournalLineOf({c.kind, "nord", c.source, {}, c.text, c.reason, {}});
        EXPECT_EQ(line.priority, c.priority) << c.message;
        EXPECT_EQ(line.cabinet, "nord");
        EXPECT_EQ(line.event, c.event);
        // A line without an alarm source holds an empty string there.
        EXPECT_EQ(line.source, c.source ? std::string(c.source->MachineName) : "") << c.message;
        EXPECT_EQ(MessageOf(line), c.message);
        EXPECT_EQ(StderrFormOf(line), c.stderrForm);
    }
}

TEST(CabinetJournal, TheDaemonsOwnLinesCarryNoCabinet)
{
    // At priority Info and without an event name the brackets are left out altogether, and the
    // line is only the program's name and the message.
    EXPECT_EQ(StderrFormOf({Priority::Info, "", "", "", "NUT protocol on 127.0.0.1:3493"}),
              "rmk40d: NUT protocol on 127.0.0.1:3493");
    // An event name brings the brackets back even at Info. The empty source still leaves no
    // source= behind.
    EXPECT_EQ(StderrFormOf({Priority::Info, "", "stop", "", "SIGTERM: stopped, 2 cabinets let go"}),
              "rmk40d: SIGTERM: stopped, 2 cabinets let go [info event=stop]");
}

}  // namespace
}  // namespace rmk40::service
