/*
 * Turns a cabinet event into the list of variables a notification carries, or into nothing for a
 * kind that is not notified. The kind selects an SnmpFrom, and that row of SnmpObjects gives the
 * value of snmpTrapOID. The other identifiers come from the same rows, so they agree with those
 * the tree serves.
 */
#include "service/snmp/SnmpNotification.h"

namespace rmk40::service::snmp {

namespace {

const Oid kSnmpTrapOid = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};

SnmpVar Var(const SnmpObject& object, const Oid& instance, SnmpValue value)
{
    Oid oid = ObjectOid(object);
    oid.insert(oid.end(), instance.begin(), instance.end());
    return {std::move(oid), std::move(value)};
}

SnmpValue Text(const std::string& text)
{
    return {SnmpSyntax::Text, 0, text, {}};
}

std::optional<SnmpFrom> NotificationFor(CabinetEvent::Kind kind)
{
    switch (kind) {
    case CabinetEvent::Kind::AlarmBegins: return SnmpFrom::AlarmBegins;
    case CabinetEvent::Kind::AlarmEnds: return SnmpFrom::AlarmEnds;
    case CabinetEvent::Kind::StoppedAnswering: return SnmpFrom::NotAnswering;
    case CabinetEvent::Kind::AnsweringAgain: return SnmpFrom::AnsweringAgain;
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<std::vector<SnmpVar>> NotificationOf(const CabinetEvent& event, unsigned long cabinetIndex)
{
    const std::optional<SnmpFrom> which = NotificationFor(event.kind);
    if (!which)
        return std::nullopt;
    const bool alarm = *which == SnmpFrom::AlarmBegins || *which == SnmpFrom::AlarmEnds;
    // Without its source an alarm has neither a value for EventSource nor an instance for
    // InputName, so nothing is sent; the dereferences below depend on this test.
    if (alarm && !event.source)
        return std::nullopt;
    std::vector<SnmpVar> vars;
    vars.push_back({kSnmpTrapOid, {SnmpSyntax::ObjectId, 0, {}, ObjectOid(SnmpObjectFrom(*which))}});
    vars.push_back(Var(SnmpObjectFrom(SnmpFrom::CabinetName), {cabinetIndex}, Text(event.cabinet)));
    if (alarm) {
        // Position 4 becomes 5, sent both as EventSource's value and as the end of InputName's
        // instance, so the two always name the same alarm row.
        const unsigned long source = SourceValueOf(event.source->Position);
        vars.push_back(
            Var(SnmpObjectFrom(SnmpFrom::EventSource), {0}, {SnmpSyntax::Integer, static_cast<long>(source), {}, {}}));
        vars.push_back(Var(SnmpObjectFrom(SnmpFrom::InputName), {cabinetIndex, source}, Text(event.name)));
    }
    vars.push_back(Var(SnmpObjectFrom(SnmpFrom::EventText), {0}, Text(event.text)));
    return vars;
}

}  // namespace rmk40::service::snmp
