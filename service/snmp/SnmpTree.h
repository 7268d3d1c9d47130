#pragma once
// What the agent answers GET, GETNEXT and GETBULK from: every instance of
// every served object, made from the cabinets' latest published reports and
// sorted by identifier. It is made on the agent's thread when a report
// changed and then read without touching any cabinet, so that a request
// never waits on a serial line.

#include "service/snmp/SnmpObjects.h"

#include "service/CabinetReport.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rmk40::service::snmp {

struct SnmpValue {
    SnmpSyntax syntax;
    long integer = 0;  // Integer, Unsigned
    std::string text;  // Text (UTF-8), DateAndTime (its octets)
    Oid oid;           // ObjectId
};

struct SnmpVar {
    Oid oid;
    SnmpValue value;
};

// A served cabinet as the tree needs it.
struct TreeCabinet {
    unsigned long index;
    std::string name, description, port;
    std::chrono::milliseconds interval;
    std::shared_ptr<const CabinetReport> report;  // never null
};

// When each (cabinet index, source position) alarm last began or ended.
using AlarmChanges = std::map<std::pair<unsigned long, int>, std::chrono::system_clock::time_point>;

class SnmpTree {
public:
    SnmpTree() = default;
    SnmpTree(const std::vector<TreeCabinet>& cabinets, const AlarmChanges& changes);

    const SnmpVar* exact(const Oid& oid) const;
    // The first instance after oid.
    const SnmpVar* next(const Oid& oid) const;
    const std::vector<SnmpVar>& all() const { return vars_; }

private:
    std::vector<SnmpVar> vars_;
};

// DateAndTime's eleven octets of a time, in UTC.
std::string DateAndTimeOf(std::chrono::system_clock::time_point when);
// The name of an input as the cabinet stores it, else the source's own, UTF-8.
std::string InputNameOf(const CabinetReport& report, const AlarmSource& source);

}  // namespace rmk40::service::snmp
