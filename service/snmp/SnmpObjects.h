#pragma once
// The objects rmk40d serves over SNMP and where they lie: RMK40-MIB's
// cabinet and alarm tables, its notifications and what they carry, and the
// rows of the standard entity and sensor tables that let a management system
// without RMK40-MIB graph a cabinet. The rows live in SnmpObjects.def; the
// tree, the SETs and the notifications all go by them.

#include "cabinet/Device.h"
#include "cabinet/Snapshot.h"
#include "cabinet/ThresholdScale.h"

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace rmk40::service::snmp {

using Oid = std::vector<unsigned long>;  // net-snmp's sub-identifiers

// RMK40-MIB's MODULE-IDENTITY. 32473 is the enterprise number RFC 5612 keeps
// for documentation, which no organisation is ever given, so these objects
// cannot collide with a registered enterprise's; a product replaces it with
// its own registered number here and in the MIB.
inline constexpr std::array<unsigned long, 7> kRmk40Base = {1, 3, 6, 1, 4, 1, 32473};

enum class SnmpTable {
    Cabinet,       // rmk40CabinetEntry, by cabinet index
    Alarm,         // rmk40AlarmEntry, by cabinet index and source
    Event,         // the objects only notifications carry (instance .0)
    Notification,  // the notifications themselves
    Physical,      // entPhysicalEntry, by entPhysicalIndex
    Sensor,        // entPhySensorEntry, by entPhysicalIndex
};

enum class SnmpSyntax { Integer, Unsigned, Text, DateAndTime, ObjectId, Notification };

enum class SnmpFrom {
    CabinetName,
    Description,
    Port,
    Status,      // answering(1), notAnswering(2)
    LastAnswer,  // the poll status's last success
    Identity,    // the identity field (Item)
    Temperature,
    Humidity,
    Phase,        // volts of phase Item
    Threshold,    // the value of threshold Item's step
    OutputState,  // output Item as read: on(1), off(2)
    OutputMode,   // output Item as forced: forced(1), automatic(2), unknown(3)
    AlarmInUse,
    AlarmStanding,
    InputName,
    LastChange,  // of the source's alarm, as the agent saw it
    EventSource,
    EventText,
    AlarmBegins,
    AlarmEnds,
    NotAnswering,
    AnsweringAgain,
    PhysicalDescr,
    VendorType,
    ContainedIn,
    PhysicalClass,
    ParentRelPos,
    PhysicalName,
    Empty,            // a text the cabinet has no value for
    ChassisIdentity,  // the identity field (Item), on the chassis only
    IsFru,
    SensorType,
    SensorScale,
    SensorPrecision,
    SensorValue,
    SensorOperStatus,
    SensorUnits,
    SensorUpdateRate,
};

struct SnmpObject {
    SnmpTable Table;
    std::string_view Name;  // in its MIB
    unsigned long Column;
    SnmpSyntax Syntax;
    bool Writable;
    SnmpFrom From;
    int Item;
};

#define RMK40_SNMP_OBJECT(table, name, column, syntax, writable, from, item)                                           \
    SnmpObject {SnmpTable::table, name, column, SnmpSyntax::syntax, writable, SnmpFrom::from, static_cast<int>(item)},

inline constexpr auto SnmpObjects = std::to_array<SnmpObject>({
#include "service/snmp/SnmpObjects.def"
});

#undef RMK40_SNMP_OBJECT

// The entry (or, for the event objects and notifications, the node) a table's
// columns hang under.
Oid TableOid(SnmpTable table);
// The object's own identifier: its table's entry and its column.
Oid ObjectOid(const SnmpObject& object);
const SnmpObject& SnmpObjectFrom(SnmpFrom from, int item = 0);
// The row of a column identifier (a table's entry and a column), if served.
const SnmpObject* SnmpObjectAt(SnmpTable table, unsigned long column);

// The alarm table's index of a source (Rmk40Source): its status position
// plus one, and back (null for a value that is no evaluated source).
inline unsigned long SourceValueOf(int position)
{
    return static_cast<unsigned long>(position) + 1;
}
const AlarmSource* SourceOfValue(unsigned long value);

// The subtrees the agent registers with the master: RMK40-MIB's objects and
// the two standard tables.
std::vector<Oid> RegisteredSubtrees();

// One sensor per measurement of a cabinet, below its chassis in the entity
// table. A cabinet's entities are numbered from its index: chassis
// index × kEntitiesPerCabinet, its sensors after it.
struct CabinetSensor {
    SnmpFrom Reading;  // Temperature, Humidity or Phase
    int Item;          // the phase
    std::string_view Name;
    int Type;  // EntitySensorDataType: voltsAC(3), celsius(8), percentRH(9)
    std::string_view Units;
};

inline constexpr std::array<CabinetSensor, 5> CabinetSensors = {{
    {SnmpFrom::Temperature, 0, "temperature", 8, "degrees C"},
    {SnmpFrom::Humidity, 0, "humidity", 9, "%RH"},
    {SnmpFrom::Phase, 0, "phase 1 voltage", 3, "V AC"},
    {SnmpFrom::Phase, 1, "phase 2 voltage", 3, "V AC"},
    {SnmpFrom::Phase, 2, "phase 3 voltage", 3, "V AC"},
}};

inline constexpr unsigned long kEntitiesPerCabinet = 8;

}  // namespace rmk40::service::snmp
