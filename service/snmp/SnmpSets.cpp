/*
 * Checks one SNMP SET and turns it into a write for a cabinet, or into the error to answer with.
 * The identifier is first split into a column and an instance, then the instance and the column's
 * write access are checked, and last the value is checked against what that column takes. Nothing
 * is sent from here: the caller gets the cabinet's index and the write.
 */
#include "service/snmp/SnmpSets.h"

#include "cabinet/Windows1252.h"

#include <algorithm>

namespace rmk40::service::snmp {

namespace {

// The column an identifier is an instance of, and the instance after it.
struct Instance {
    const SnmpObject* object = nullptr;
    Oid index;
};

Instance InstanceOf(const Oid& oid)
{
    for (const SnmpTable table : {SnmpTable::Cabinet, SnmpTable::Alarm}) {
        const Oid entry = TableOid(table);
        // The identifier must be longer than the entry, so that a column follows it. Entry, 5, 3
        // gives column 5 and index {3}; without an instance the index stays empty, which
        // SetRequestOf refuses.
        if (oid.size() > entry.size() && std::equal(entry.begin(), entry.end(), oid.begin()))
            return {SnmpObjectAt(table, oid[entry.size()]), Oid(oid.begin() + entry.size() + 1, oid.end())};
    }
    return {};
}

// The cabinet stores names of Windows-1252 characters, 46 at most, without
// control characters.
std::optional<std::string> DeviceName(const std::string& utf8)
{
    // The cast matters where char is signed: the bytes of a UTF-8 "é" would be negative there and
    // pass for control characters.
    if (utf8.empty() || std::any_of(utf8.begin(), utf8.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        }))
        return std::nullopt;
    std::string bytes = Utf8ToWindows1252(utf8);
    // Converting back shows whether a character was lost on the way. The limit counts the
    // converted bytes, so "é" takes one place, not two.
    if (Windows1252ToUtf8(bytes) != utf8 || bytes.size() > static_cast<std::size_t>(DeviceNameLimit))
        return std::nullopt;
    return bytes;
}

std::variant<CabinetWrite, SetError> WriteOf(const SnmpObject& object, const Oid& index, const SetValue& value)
{
    const SnmpSyntax wanted = object.Syntax;
    if (value.syntax != wanted)
        return SetError::WrongType;
    switch (object.From) {
    case SnmpFrom::Threshold: {
        const auto which = static_cast<Threshold>(object.Item);
        const std::optional<int> step = ScaleOf(which).IndexOf(static_cast<int>(value.integer));
        // The comparison refuses a number that only fits a step once narrowed: with a 64-bit long,
        // 4294967321 would become 25.
        if (!step || value.integer != static_cast<int>(value.integer))
            return SetError::WrongValue;
        return CabinetWrite {ThresholdWrite {which, *step}, {}};
    }
    case SnmpFrom::OutputMode:
        // The tree can report 3 (unknown), but it is no mode to ask for.
        if (value.integer != 1 && value.integer != 2)
            return SetError::WrongValue;
        return CabinetWrite {OutputWrite {static_cast<Output>(object.Item), value.integer == 1}, {}};
    case SnmpFrom::InputName: {
        const AlarmSource* source = SourceOfValue(index.at(1));
        if (!source)
            return SetError::NoCreation;
        const Answer<NamedInput> input = NamedInputOf(*source);
        if (!source->NamedByDevice() || !input)
            return SetError::NotWritable;
        // This counts UTF-8 bytes before the conversion; a name of 60 plain letters passes here
        // and is refused below as WrongValue.
        if (value.text.size() > 255)
            return SetError::WrongLength;
        std::optional<std::string> bytes = DeviceName(value.text);
        if (!bytes)
            return SetError::WrongValue;
        return CabinetWrite {NameWrite {source, *input, std::move(*bytes)}, {}};
    }
    default: return SetError::NotWritable;
    }
}

}  // namespace

std::variant<SetRequest, SetError> SetRequestOf(const Oid& oid, const SetValue& value,
                                                const std::function<bool(unsigned long)>& known)
{
    const Instance instance = InstanceOf(oid);
    if (!instance.object)
        return SetError::NotWritable;
    const std::size_t length = instance.object->Table == SnmpTable::Alarm ? 2 : 1;
    // The length is tested first, so index[0] exists when known is asked. A read-only column
    // answers NotWritable whether or not the instance exists.
    if (instance.index.size() != length || !known(instance.index[0]))
        return instance.object->Writable ? SetError::NoCreation : SetError::NotWritable;
    if (!instance.object->Writable)
        return SetError::NotWritable;
    auto write = WriteOf(*instance.object, instance.index, value);
    if (const auto* error = std::get_if<SetError>(&write))
        return *error;
    return SetRequest {instance.index[0], std::move(std::get<CabinetWrite>(write))};
}

}  // namespace rmk40::service::snmp
