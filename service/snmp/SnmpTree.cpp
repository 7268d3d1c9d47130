/*
 * Builds the sorted list of everything the agent can answer, and looks instances up in it. For
 * each cabinet the Builder walks the rows of SnmpObjects, takes each value from the report or its
 * current reading, and adds the cabinet, alarm, entity and sensor instances. A value that is
 * absent adds no instance, so a walk simply passes it by. The constructor then sorts the list,
 * which exact and next need for their binary searches. A new row in the table also needs a case in
 * the function that gives its value.
 */
#include "service/snmp/SnmpTree.h"

#include "cabinet/Windows1252.h"

#include <algorithm>
#include <ctime>

namespace rmk40::service::snmp {

namespace {

constexpr long kTrue = 1, kFalse = 2;                  // TruthValue
constexpr long kChassis = 3, kSensor = 8;              // PhysicalClass
constexpr long kUnits = 9;                             // SensorDataScale
constexpr long kSensorOk = 1, kSensorUnavailable = 2;  // SensorStatus

SnmpValue Integer(long value, SnmpSyntax syntax = SnmpSyntax::Integer)
{
    return {syntax, value, {}, {}};
}
SnmpValue Text(std::string value)
{
    return {SnmpSyntax::Text, 0, std::move(value), {}};
}
SnmpValue Truth(bool value)
{
    return Integer(value ? kTrue : kFalse);
}

std::optional<std::string> IdentityText(const CabinetReport& report, int field)
{
    if (!report.identity)
        return std::nullopt;
    const cabinet::PublishedIdentity& identity = *report.identity;
    // A row's Item is the place in this array, so the order here must agree with the rows: 0 is
    // the manufacturer, 3 the serial number. The field must lie between 0 and 3.
    const Answer<std::string>* texts[]
        = {&identity.manufacturer, &identity.model, &identity.firmware, &identity.serial};
    const Answer<std::string>& text = *texts[field];
    return text ? std::optional(Windows1252ToUtf8(*text)) : std::nullopt;
}

std::optional<int> ReadingOf(const Snapshot& reading, SnmpFrom from, int item)
{
    switch (from) {
    case SnmpFrom::Temperature: return reading.Temperature;
    case SnmpFrom::Humidity: return reading.Humidity;
    case SnmpFrom::Phase:
        // Items count from 0, so item 2 is phase 3. An absent phase gives no value rather than a
        // misleading voltage.
        if (reading.Status.PhaseAbsent(item))
            return std::nullopt;
        return reading.Phases[static_cast<std::size_t>(item)];
    default: return std::nullopt;
    }
}

bool OutputOn(const OutputStates& outputs, int output)
{
    switch (static_cast<Output>(output)) {
    case Output::Fan: return outputs.Fan;
    case Output::SecurityAlarm: return outputs.SecurityAlarm;
    case Output::Digital1: return outputs.Digital1;
    }
    return false;
}

// The value of a cabinet table's column; none while it is absent.
std::optional<SnmpValue> CabinetValue(const SnmpObject& object, const TreeCabinet& cabinet)
{
    const CabinetReport& report = *cabinet.report;
    const Snapshot* reading = report.current();
    // These columns need no current reading, so a cabinet that has none keeps its name, port,
    // status and last answer in the table.
    switch (object.From) {
    case SnmpFrom::CabinetName: return Text(cabinet.name);
    case SnmpFrom::Description: return Text(cabinet.description);
    case SnmpFrom::Port: return Text(cabinet.port);
    case SnmpFrom::Status: return Integer(report.answering ? 1 : 2);
    case SnmpFrom::LastAnswer:
        if (!report.status.lastSuccess)
            return std::nullopt;
        return SnmpValue {SnmpSyntax::DateAndTime, 0, DateAndTimeOf(*report.status.lastSuccess), {}};
    default: break;
    }
    if (!reading)
        return std::nullopt;
    switch (object.From) {
    case SnmpFrom::Identity:
        if (auto text = IdentityText(report, object.Item))
            return Text(*text);
        return std::nullopt;
    case SnmpFrom::Temperature:
    case SnmpFrom::Humidity:
    case SnmpFrom::Phase:
        if (auto value = ReadingOf(*reading, object.From, object.Item))
            return Integer(*value);
        return std::nullopt;
    case SnmpFrom::Threshold: {
        const auto which = static_cast<Threshold>(object.Item);
        const Answer<int>& index = reading->ThresholdOf(which);
        // The reading holds the number of a step, not the threshold's value. A step the scale does
        // not have leaves the instance out, and ValueOf is only asked for one that exists.
        if (!index || !ScaleOf(which).HasStep(*index))
            return std::nullopt;
        return Integer(ScaleOf(which).ValueOf(*index));
    }
    case SnmpFrom::OutputState: return Truth(OutputOn(reading->Outputs, object.Item));
    case SnmpFrom::OutputMode: {
        // An empty optional means unknown and is served as 3, so it must be tested before the
        // value is read. Though kept in the report and not in the reading, the mode is served only
        // while there is a reading, because of the return above.
        const std::optional<bool> forced = report.forced[static_cast<std::size_t>(object.Item)];
        return Integer(!forced ? 3 : *forced ? 1 : 2);
    }
    default: return std::nullopt;
    }
}

std::optional<SnmpValue> AlarmValue(const SnmpObject& object, const TreeCabinet& cabinet, const AlarmSource& source,
                                    const AlarmChanges& changes)
{
    const CabinetReport& report = *cabinet.report;
    const Snapshot* reading = report.current();
    switch (object.From) {
    case SnmpFrom::InputName: return Text(InputNameOf(report, source));
    case SnmpFrom::LastChange:
        // A source has no entry until a change of its alarm is recorded, and until then no
        // LastChange instance. This does not depend on a current reading.
        if (const auto found = changes.find({cabinet.index, source.Position}); found != changes.end())
            return SnmpValue {SnmpSyntax::DateAndTime, 0, DateAndTimeOf(found->second), {}};
        return std::nullopt;
    case SnmpFrom::AlarmInUse:
        if (!reading)
            return std::nullopt;
        return Truth(!reading->Status.Absent(source.Position));
    case SnmpFrom::AlarmStanding:
        // An absent input has no standing state at all, while AlarmInUse still answers false (2)
        // for it.
        if (!reading || reading->Status.Absent(source.Position))
            return std::nullopt;
        return Truth(reading->Status.Alarm(source.Position));
    default: return std::nullopt;
    }
}

// Collects the instances in the order they are made, which is not identifier order; the list is
// fit for searching only once SnmpTree has sorted it.
class Builder {
public:
    std::vector<SnmpVar> vars;

    void add(const SnmpObject& object, Oid instance, std::optional<SnmpValue> value)
    {
        if (!value)
            return;
        // The full identifier is table entry, column, instance: an alarm column of cabinet 3 at
        // source position 4 ends in column, 3, 5.
        Oid oid = ObjectOid(object);
        oid.insert(oid.end(), instance.begin(), instance.end());
        vars.push_back({std::move(oid), std::move(*value)});
    }

    void cabinet(const TreeCabinet& cabinet, const AlarmChanges& changes)
    {
        for (const SnmpObject& object : SnmpObjects) {
            if (object.Table == SnmpTable::Cabinet)
                add(object, {cabinet.index}, CabinetValue(object, cabinet));
            else if (object.Table == SnmpTable::Alarm)
                for (const AlarmSource* source : EvaluatedSources())
                    add(object, {cabinet.index, SourceValueOf(source->Position)},
                        AlarmValue(object, cabinet, *source, changes));
        }
        entities(cabinet);
    }

    void entities(const TreeCabinet& cabinet)
    {
        // Cabinet 3 has its chassis at 24 and its sensors at 25 to 29. With 8 numbers per cabinet
        // there is room for seven sensors; an eighth would take the next cabinet's chassis number.
        const unsigned long chassis = cabinet.index * kEntitiesPerCabinet;
        physical(cabinet, chassis, 0, nullptr);
        const Snapshot* reading = cabinet.report->current();
        for (std::size_t n = 0; n < CabinetSensors.size(); ++n) {
            const CabinetSensor& sensor = CabinetSensors[n];
            // A phase the cabinet says it does not have is no sensor; while
            // it does not answer, every sensor stays, unavailable.
            if (sensor.Reading == SnmpFrom::Phase && reading && reading->Status.PhaseAbsent(sensor.Item))
                continue;
            // The number follows the sensor's place in CabinetSensors, not the count of those
            // served, so phase 3 of cabinet 3 stays 29 even when phase 2 is absent.
            physical(cabinet, chassis + 1 + n, static_cast<long>(n + 1), &sensor);
            measured(cabinet, chassis + 1 + n, sensor, reading);
        }
    }

    void physical(const TreeCabinet& cabinet, unsigned long index, long position, const CabinetSensor* sensor)
    {
        const std::string name = sensor ? cabinet.name + " " + std::string(sensor->Name) : cabinet.name;
        for (const SnmpObject& object : SnmpObjects) {
            if (object.Table != SnmpTable::Physical)
                continue;
            std::optional<SnmpValue> value;
            switch (object.From) {
            case SnmpFrom::PhysicalDescr:
                value = Text(sensor ? "RMK40 " + std::string(sensor->Name) + " sensor" : "RMK40 cabinet monitor");
                break;
            // 0.0 is the standard's value for an unknown vendor type.
            case SnmpFrom::VendorType: value = SnmpValue {SnmpSyntax::ObjectId, 0, {}, {0, 0}}; break;
            case SnmpFrom::ContainedIn:
                // A sensor points to its chassis by the same product entities uses; the chassis
                // itself has 0, contained in nothing.
                value = Integer(sensor ? static_cast<long>(cabinet.index * kEntitiesPerCabinet) : 0);
                break;
            case SnmpFrom::PhysicalClass: value = Integer(sensor ? kSensor : kChassis); break;
            case SnmpFrom::ParentRelPos: value = Integer(sensor ? position : -1); break;
            case SnmpFrom::PhysicalName: value = Text(name); break;
            case SnmpFrom::ChassisIdentity:
                // Missing identity text is served here as an empty string, where the cabinet table
                // leaves the instance out. It also needs no current reading, so a known serial
                // number stays while the cabinet table drops it.
                value = Text(sensor ? "" : IdentityText(*cabinet.report, object.Item).value_or(""));
                break;
            case SnmpFrom::IsFru: value = Integer(kFalse); break;
            // Any other row of this table is served as an empty text, so a new column with a real
            // value or another syntax needs its own case above.
            default: value = Text(""); break;
            }
            add(object, {index}, std::move(value));
        }
    }

    void measured(const TreeCabinet& cabinet, unsigned long index, const CabinetSensor& sensor, const Snapshot* reading)
    {
        // Without a reading the value is empty: the SensorValue instance is then left out, while
        // the sensor's other columns stay and its status says unavailable.
        const std::optional<int> value = reading ? ReadingOf(*reading, sensor.Reading, sensor.Item) : std::nullopt;
        for (const SnmpObject& object : SnmpObjects) {
            if (object.Table != SnmpTable::Sensor)
                continue;
            std::optional<SnmpValue> served;
            switch (object.From) {
            case SnmpFrom::SensorType: served = Integer(sensor.Type); break;
            case SnmpFrom::SensorScale: served = Integer(kUnits); break;
            // With no decimals and a scale of units, a reading of 23 is served as 23 and means 23
            // whole degrees.
            case SnmpFrom::SensorPrecision: served = Integer(0); break;
            case SnmpFrom::SensorValue:
                if (value)
                    served = Integer(*value);
                break;
            case SnmpFrom::SensorOperStatus: served = Integer(value ? kSensorOk : kSensorUnavailable); break;
            case SnmpFrom::SensorUnits: served = Text(std::string(sensor.Units)); break;
            case SnmpFrom::SensorUpdateRate:
                // The interval is counted in milliseconds, so polling every 2 seconds is served as
                // 2000.
                served = Integer(static_cast<long>(cabinet.interval.count()), SnmpSyntax::Unsigned);
                break;
            default: break;
            }
            add(object, {index}, std::move(served));
        }
    }
};

bool Before(const SnmpVar& a, const SnmpVar& b)
{
    // Vectors compare number by number, with a prefix before anything longer, which is the order
    // SNMP walks in: 1.9 comes before 1.10, and 1.2 before 1.2.1.
    return a.oid < b.oid;
}

}  // namespace

std::string InputNameOf(const CabinetReport& report, const AlarmSource& source)
{
    if (report.identity)
        for (const auto& [named, text] : report.identity->names)
            if (named == &source)
                return Windows1252ToUtf8(text);
    return Windows1252ToUtf8(source.DefaultName);
}

std::string DateAndTimeOf(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc {};
    // gmtime_r fills our own struct; gmtime's result is shared between threads, and this process
    // runs several.
    gmtime_r(&seconds, &utc);
    const int year = utc.tm_year + 1900;
    // A time 789 ms into its second gives 789 / 100 = 7 tenths.
    const auto tenths
        = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000 / 100;
    // The year goes high octet first: 2025 is 7 and 233, as 7 × 256 + 233. The closing '+', 0, 0
    // is the offset from UTC, which is nil because the time was broken down in UTC.
    const unsigned char octets[] = {static_cast<unsigned char>(year >> 8),
                                    static_cast<unsigned char>(year & 0xff),
                                    static_cast<unsigned char>(utc.tm_mon + 1),
                                    static_cast<unsigned char>(utc.tm_mday),
                                    static_cast<unsigned char>(utc.tm_hour),
                                    static_cast<unsigned char>(utc.tm_min),
                                    static_cast<unsigned char>(utc.tm_sec),
                                    static_cast<unsigned char>(tenths),
                                    '+',
                                    0,
                                    0};
    // The length is passed because the octets contain zeros and have no terminator.
    return std::string(reinterpret_cast<const char*>(octets), sizeof octets);
}

SnmpTree::SnmpTree(const std::vector<TreeCabinet>& cabinets, const AlarmChanges& changes)
{
    Builder builder;
    for (const TreeCabinet& cabinet : cabinets)
        builder.cabinet(cabinet, changes);
    vars_ = std::move(builder.vars);
    // The vars arrive cabinet by cabinet, but in identifier order a column's instances for all
    // cabinets come before the next column.
    std::sort(vars_.begin(), vars_.end(), Before);
}

const SnmpVar* SnmpTree::exact(const Oid& oid) const
{
    // Before looks at the identifiers alone, so the empty value in the search key does not matter.
    // The pointer returned leads into vars_ and is good only as long as this tree is neither
    // replaced nor destroyed.
    const auto found = std::lower_bound(vars_.begin(), vars_.end(), SnmpVar {oid, {}}, Before);
    return found != vars_.end() && found->oid == oid ? &*found : nullptr;
}

const SnmpVar* SnmpTree::next(const Oid& oid) const
{
    // The identifier need not exist: a table's entry finds that table's first instance, and an
    // existing instance finds the one after it. Past the last instance the answer is null.
    const auto found = std::upper_bound(vars_.begin(), vars_.end(), SnmpVar {oid, {}}, Before);
    return found == vars_.end() ? nullptr : &*found;
}

}  // namespace rmk40::service::snmp
