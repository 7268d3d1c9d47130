/*
 * Maps between the rows of SnmpObjects and numeric identifiers: a table gives its entry, and a row
 * adds its column. The tree, the SETs and the notifications build or take apart their identifiers
 * with these functions.
 */
#include "service/snmp/SnmpObjects.h"

#include <stdexcept>

namespace rmk40::service::snmp {

namespace {

Oid Below(std::initializer_list<unsigned long> tail)
{
    Oid oid(kRmk40Base.begin(), kRmk40Base.end());
    oid.insert(oid.end(), tail);
    return oid;
}

}  // namespace

Oid TableOid(SnmpTable table)
{
    switch (table) {
    case SnmpTable::Cabinet: return Below({1, 1, 1});
    case SnmpTable::Alarm: return Below({1, 2, 1});
    case SnmpTable::Event: return Below({1, 3});
    case SnmpTable::Notification: return Below({0});
    case SnmpTable::Physical: return {1, 3, 6, 1, 2, 1, 47, 1, 1, 1, 1};
    case SnmpTable::Sensor: return {1, 3, 6, 1, 2, 1, 99, 1, 1, 1};
    }
    throw std::logic_error("unknown SNMP table");
}

Oid ObjectOid(const SnmpObject& object)
{
    Oid oid = TableOid(object.Table);
    oid.push_back(object.Column);
    return oid;
}

const SnmpObject& SnmpObjectFrom(SnmpFrom from, int item)
{
    // The item must match as well as the value, so a caller after phase 2 has to pass item 1; the
    // default of 0 finds the first.
    for (const SnmpObject& object : SnmpObjects)
        if (object.From == from && object.Item == item)
            return object;
    throw std::logic_error("no SNMP object for this value");
}

const SnmpObject* SnmpObjectAt(SnmpTable table, unsigned long column)
{
    for (const SnmpObject& object : SnmpObjects)
        if (object.Table == table && object.Column == column)
            return &object;
    return nullptr;
}

const AlarmSource* SourceOfValue(unsigned long value)
{
    // The range is tested before subtracting, since 0 - 1 would wrap around in unsigned
    // arithmetic. Value 1 is position 0.
    const AlarmSource* source
        = value >= 1 && value <= AlarmSourceCount ? SourceAt(static_cast<int>(value - 1)) : nullptr;
    return source && source->Evaluated() ? source : nullptr;
}

// Below({1}) takes in the cabinet, alarm and event objects, whose tails all start with 1; the
// notifications lie under 0, outside it.
std::vector<Oid> RegisteredSubtrees()
{
    Oid physical = TableOid(SnmpTable::Physical), sensor = TableOid(SnmpTable::Sensor);
    physical.pop_back();  // the table, not its entry
    sensor.pop_back();
    return {Below({1}), physical, sensor};
}

}  // namespace rmk40::service::snmp
