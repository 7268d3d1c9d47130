/*
 * Answers SNMP requests about the cabinets as an AgentX subagent and sends their events as
 * notifications. One thread, in run(), waits on net-snmp's sockets and on a pipe; configure() and
 * happened() leave their data under mutex_ and write to the pipe, and takeOver() collects it in
 * that thread. published() only marks the tree stale, and tree() makes it again when a request
 * needs it. A SET comes by twice: Reserve checks it and attaches a SetRequest, Commit queues the
 * write it holds. The indexes, the tree and served_ have no lock, as only the agent thread uses
 * them once it runs.
 */
#include "service/snmp/SnmpAgent.h"

#include "service/snmp/SnmpNotification.h"
#include "service/snmp/SnmpSets.h"

#include "service/Journal.h"

// clang-format off
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/agent/net-snmp-agent-includes.h>
// clang-format on

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

namespace rmk40::service::snmp {

// Identifiers are handed to net-snmp as plain pointers into an Oid, without conversion, so the
// element types have to be the same.
static_assert(std::is_same_v<oid, Oid::value_type>, "the tree's identifiers are net-snmp's");

namespace {

constexpr const char* kAppName = "rmk40d";
// The key under which Reserve attaches a SetRequest to a request and Commit finds it again.
constexpr const char* kSetData = "rmk40-set";
// Events waiting for the agent thread; beyond this (a master that does not
// take notifications while every cabinet raises alarms) the oldest go.
constexpr std::size_t kMaxQueuedEvents = 10000;
// How stale the tree may get under a stream of requests: every cabinet
// publishes each tick, and a walk of many cabinets should not remake it for
// every PDU.
constexpr std::chrono::milliseconds kTreeAge {250};

// While the library starts, it reads the MIBs it finds and warns of every
// module a site lacks; the subagent answers by numbers alone, so only what
// it says of the master then is worth a line.
std::atomic<bool> gStarting {false};

// Called by net-snmp for each message it logs. While gStarting is set, a message that does not
// mention "agentx" in some letter case is dropped.
int LogFromLibrary(int, int, void* message, void*)
{
    const auto* log = static_cast<const snmp_log_message*>(message);
    std::string text = log->msg ? log->msg : "";
    if (gStarting && strcasestr(text.c_str(), "agentx") == nullptr)
        return SNMP_ERR_NOERROR;
    // The library ends its messages with a line break; it is cut off here, and a message with
    // nothing else in it is not logged.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // Syslog priorities fall as the matter gets graver, so "at most LOG_ERR" takes in critical and
    // emergency messages too.
    if (!text.empty())
        LogLine(log->priority <= LOG_ERR           ? Priority::Error
                    : log->priority == LOG_WARNING ? Priority::Warning
                                                   : Priority::Info,
                "", "SNMP: " + text);
    return SNMP_ERR_NOERROR;
}

Oid OidOf(const netsnmp_variable_list* var)
{
    return Oid(var->name, var->name + var->name_length);
}

// Writes the identifier and the value into net-snmp's variable. The library copies both, so the
// locals whose addresses are passed need not outlive the call.
void SetVar(netsnmp_variable_list* target, const SnmpVar& var)
{
    snmp_set_var_objid(target, var.oid.data(), var.oid.size());
    const SnmpValue& value = var.value;
    switch (value.syntax) {
    case SnmpSyntax::Integer: {
        const long integer = value.integer;
        snmp_set_var_typed_value(target, ASN_INTEGER, &integer, sizeof integer);
        break;
    }
    case SnmpSyntax::Unsigned: {
        const u_long gauge = static_cast<u_long>(value.integer);
        snmp_set_var_typed_value(target, ASN_GAUGE, &gauge, sizeof gauge);
        break;
    }
    case SnmpSyntax::Text:
    case SnmpSyntax::DateAndTime:
        snmp_set_var_typed_value(target, ASN_OCTET_STR, value.text.data(), value.text.size());
        break;
    case SnmpSyntax::ObjectId:
    case SnmpSyntax::Notification:
        // The length is in bytes, not in identifiers: an Oid of 10 numbers passes 10 *
        // sizeof(oid).
        snmp_set_var_typed_value(target, ASN_OBJECT_ID, value.oid.data(), value.oid.size() * sizeof(oid));
        break;
    }
}

// True for the registered root itself and whatever lies below it. The length is compared first, as
// std::equal would otherwise read past the end of a shorter identifier.
bool Within(const Oid& oid, const netsnmp_handler_registration* registration)
{
    const std::size_t length = registration->rootoid_len;
    return oid.size() >= length && std::equal(registration->rootoid, registration->rootoid + length, oid.begin());
}

// noSuchInstance for an instance of a served column, noSuchObject else.
int Missing(const Oid& oid)
{
    for (const SnmpObject& object : SnmpObjects) {
        const Oid column = ObjectOid(object);
        // The identifier must be longer than the column: the bare column, with no index behind it,
        // names no instance and ends as noSuchObject.
        if (oid.size() > column.size() && std::equal(column.begin(), column.end(), oid.begin()))
            return SNMP_NOSUCHINSTANCE;
    }
    return SNMP_NOSUCHOBJECT;
}

int ErrorOf(SetError error)
{
    switch (error) {
    case SetError::NotWritable: return SNMP_ERR_NOTWRITABLE;
    case SetError::NoCreation: return SNMP_ERR_NOCREATION;
    case SetError::WrongType: return SNMP_ERR_WRONGTYPE;
    case SetError::WrongValue: return SNMP_ERR_WRONGVALUE;
    case SetError::WrongLength: return SNMP_ERR_WRONGLENGTH;
    }
    return SNMP_ERR_GENERR;
}

// Only INTEGER and OCTET STRING can be set; any other type gives nullopt, which Reserve answers
// with wrongType. The text is built from its length, so a zero byte inside does not cut it short.
std::optional<SetValue> SetValueOf(const netsnmp_variable_list* var)
{
    if (var->type == ASN_INTEGER)
        return SetValue {SnmpSyntax::Integer, *var->val.integer, {}};
    if (var->type == ASN_OCTET_STR)
        return SetValue {SnmpSyntax::Text, 0,
                         std::string(reinterpret_cast<const char*>(var->val.string), var->val_len)};
    return std::nullopt;
}

// net-snmp calls this when it frees the request's list data, so a SetRequest is released whether
// or not its SET reached Commit.
void DeleteSet(void* data)
{
    delete static_cast<SetRequest*>(data);
}

}  // namespace

// The functions net-snmp's callback needs, nested here so that they reach the agent's members as
// its own methods do.
struct SnmpAgent::Internals {
    static int Handle(netsnmp_mib_handler* handler, netsnmp_handler_registration* registration,
                      netsnmp_agent_request_info* info, netsnmp_request_info* requests)
    {
        // run() put the agent into myvoid before it registered the handler. Errors are set on the
        // single requests of the list, so the handler itself always returns success.
        auto* agent = static_cast<SnmpAgent*>(handler->myvoid);
        switch (info->mode) {
        case MODE_GET: Get(agent->tree(), info, requests); break;
        case MODE_GETNEXT: GetNext(agent->tree(), registration, requests); break;
        case MODE_SET_RESERVE1: Reserve(*agent, info, requests); break;
        case MODE_SET_COMMIT: Commit(*agent, info, requests); break;
        default: break;  // RESERVE2, ACTION, FREE, UNDO: nothing held
        }
        return SNMP_ERR_NOERROR;
    }

    static void Get(const SnmpTree& tree, netsnmp_agent_request_info* info, netsnmp_request_info* requests)
    {
        for (netsnmp_request_info* request = requests; request; request = request->next) {
            if (request->processed)
                continue;
            const Oid oid = OidOf(request->requestvb);
            if (const SnmpVar* var = tree.exact(oid))
                SetVar(request->requestvb, *var);
            else
                netsnmp_set_request_error(info, request, Missing(oid));
        }
    }

    // Nothing after the identifier within this registration leaves the
    // request to the master's next subtree.
    static void GetNext(const SnmpTree& tree, const netsnmp_handler_registration* registration,
                        netsnmp_request_info* requests)
    {
        for (netsnmp_request_info* request = requests; request; request = request->next) {
            if (request->processed)
                continue;
            // next() looks through the whole tree, so what it finds may belong to another
            // registration; Within keeps this one from answering for a subtree it was not
            // registered for.
            const SnmpVar* var = tree.next(OidOf(request->requestvb));
            if (var && Within(var->oid, registration))
                SetVar(request->requestvb, *var);
        }
    }

    static void Reserve(SnmpAgent& agent, netsnmp_agent_request_info* info, netsnmp_request_info* requests)
    {
        // Called for its effect on served_, which the check below asks whether a cabinet index
        // exists.
        agent.tree();  // the cabinets served now
        for (netsnmp_request_info* request = requests; request; request = request->next) {
            const std::optional<SetValue> value = SetValueOf(request->requestvb);
            if (!value) {
                // An error in this first phase refuses the whole SET before Commit runs, so a bad
                // variable is found while nothing has been queued yet.
                netsnmp_set_request_error(info, request, SNMP_ERR_WRONGTYPE);
                continue;
            }
            auto asked = SetRequestOf(OidOf(request->requestvb), *value,
                                      [&agent](unsigned long index) { return agent.served_.count(index) > 0; });
            if (const auto* error = std::get_if<SetError>(&asked)) {
                netsnmp_set_request_error(info, request, ErrorOf(*error));
                continue;
            }
            // The request owns the SetRequest from here on and frees it through DeleteSet; Commit
            // only borrows the pointer.
            netsnmp_request_add_list_data(
                request,
                netsnmp_create_data_list(kSetData, new SetRequest(std::move(std::get<SetRequest>(asked))), &DeleteSet));
        }
    }

    // Handed to the cabinet's poll thread, which carries the writes out in
    // turn; a cabinet that takes none (too many waiting) fails the SET.
    static void Commit(SnmpAgent& agent, netsnmp_agent_request_info* info, netsnmp_request_info* requests)
    {
        for (netsnmp_request_info* request = requests; request; request = request->next) {
            auto* asked = static_cast<SetRequest*>(netsnmp_request_get_list_data(request, kSetData));
            if (!asked)
                continue;
            // The SET names the cabinet by index, while the directory queues writes by name.
            const std::optional<std::string> name = agent.indexes_.nameOf(asked->cabinetIndex);
            CabinetWrite write = std::move(asked->write);
            const std::string cabinet = name.value_or("");
            // The name is captured by value, as the write may finish after this request and its
            // data are gone.
            write.finished = [cabinet](bool taken) {
                if (!taken)
                    LogLine(Priority::Warning, cabinet, "SNMP SET: the cabinet did not take the change");
            };
            if (!name || !agent.cabinets_.queueWrite(*name, std::move(write)))
                netsnmp_set_request_error(info, request, SNMP_ERR_COMMITFAILED);
        }
    }

    // Each variable is first added as NULL, which links it at the end of the list, and then gets
    // its value from SetVar. The caller owns the list and frees it with snmp_free_varbind.
    static netsnmp_variable_list* VarList(const std::vector<SnmpVar>& vars)
    {
        netsnmp_variable_list* list = nullptr;
        for (const SnmpVar& var : vars) {
            netsnmp_variable_list* added
                = snmp_varlist_add_variable(&list, var.oid.data(), var.oid.size(), ASN_NULL, nullptr, 0);
            if (added)
                SetVar(added, var);
        }
        return list;
    }
};

// options_ has to be initialised before indexes_, which takes its directory from it: the parameter
// has been moved from by then.
SnmpAgent::SnmpAgent(SnmpAgentOptions options, const CabinetDirectory& cabinets)
    : options_(std::move(options)), cabinets_(cabinets), indexes_(options_.stateDirectory)
{
    int fds[2];
    // Neither end may block: wake() must not hold up a cabinet's thread, and the draining loop in
    // run() ends when the empty pipe refuses to wait.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "SNMP agent's wake-up pipe");
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    // Started last, because run() uses the pipe and the indexes at once.
    thread_ = std::thread([this] { run(); });
}

SnmpAgent::~SnmpAgent()
{
    // The thread must have ended before the pipe is closed, as it selects on one end of it.
    stop();
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void SnmpAgent::stop()
{
    if (!thread_.joinable())
        return;
    // Set before the wake-up, so that the thread finds it when select() returns. A second call
    // finds nothing to join and returns above, which lets the destructor follow an earlier stop().
    stopping_ = true;
    wake();
    thread_.join();
}

void SnmpAgent::wake()
{
    const char byte = 1;
    // A full pipe wakes the thread as well.
    [[maybe_unused]] const ssize_t wrote = ::write(wakeWrite_, &byte, 1);
}

void SnmpAgent::configure(const std::vector<CabinetConfig>& cabinets)
{
    {
        // configured_ is the copy shared under the lock; takeOver() moves it on to configs_, which
        // the agent thread reads without one.
        std::lock_guard lock(mutex_);
        configured_ = cabinets;
        configChanged_ = true;
    }
    wake();
}

void SnmpAgent::published(const std::string&, const std::shared_ptr<const CabinetReport>&)
{
    // The tree is made again when it is next asked: a request, not each tick.
    reportsChanged_ = true;
}

void SnmpAgent::happened(const CabinetEvent& event)
{
    {
        std::lock_guard lock(mutex_);
        // The queue stays at its limit: the 10001st waiting event pushes out the first, and the
        // count lets takeOver() log the loss once for the whole batch.
        if (events_.size() >= kMaxQueuedEvents) {
            events_.pop_front();
            ++eventsDropped_;
        }
        events_.push_back(event);
    }
    wake();
}

const SnmpTree& SnmpAgent::tree()
{
    const auto now = std::chrono::steady_clock::now();
    // With a tree made at 0 ms and a report at 100 ms, a request at 200 ms still gets the old tree
    // and one at 260 ms a new one. The mark stays set in between, so the change is not forgotten.
    if (!reportsChanged_ || now - treeMade_ < kTreeAge)
        return tree_;
    // Cleared before the reports are read: one published during the rebuild sets it again and
    // leads to another rebuild, instead of being missed.
    reportsChanged_ = false;
    treeMade_ = now;
    const std::vector<CabinetView> views = cabinets_.cabinets();
    std::vector<std::string> names;
    for (const CabinetView& view : views)
        names.push_back(view.name);
    if (const std::optional<std::string> error = indexes_.assign(names))
        LogLine(Priority::Warning, "", "SNMP: " + *error);
    std::vector<TreeCabinet> cabinets;
    served_.clear();
    for (const CabinetView& view : views) {
        const std::optional<unsigned long> index = indexes_.indexOf(view.name);
        // A cabinet has no index when the numbers have run out; it is then left out of the tree
        // and of served_, so it cannot be set either.
        if (!index)
            continue;
        const auto config = std::find_if(configs_.begin(), configs_.end(),
                                         [&view](const CabinetConfig& c) { return c.name == view.name; });
        // The empty port and the 2000 ms are what a cabinet shows while configs_ has no entry of
        // its name.
        TreeCabinet cabinet {*index, view.name, view.description, "", std::chrono::milliseconds(2000), view.report};
        if (config != configs_.end()) {
            cabinet.port = config->port;
            cabinet.interval = config->interval;
        }
        served_.insert(*index);
        cabinets.push_back(std::move(cabinet));
    }
    tree_ = SnmpTree(cabinets, changes_);
    return tree_;
}

// Runs in the agent thread after each wait. The configuration comes before the events, so that
// configured cabinets get their indexes in the configuration's order.
void SnmpAgent::takeOver()
{
    std::deque<CabinetEvent> events;
    std::size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        if (configChanged_) {
            configs_ = configured_;
            configChanged_ = false;
            std::vector<std::string> names;
            for (const CabinetConfig& config : configs_)
                names.push_back(config.name);
            if (const std::optional<std::string> error = indexes_.assign(names))
                LogLine(Priority::Warning, "", "SNMP: " + *error);
            reportsChanged_ = true;
            // A time this far back makes the tree count as older than kTreeAge, so the next
            // request rebuilds it without the usual delay.
            treeMade_ = {};
        }
        // The events are swapped out and sent after the lock is released, so a cabinet calling
        // happened() does not wait while notifications go to the master.
        events.swap(events_);
        std::swap(dropped, eventsDropped_);
    }
    if (dropped > 0)
        LogLine(Priority::Warning, "", "SNMP: " + std::to_string(dropped) + " notifications dropped, too many at once");
    for (const CabinetEvent& event : events) {
        // An event may name a cabinet that has no index yet; a known name costs only a lookup and
        // no write to the file.
        if (const std::optional<std::string> error = indexes_.assign({event.cabinet}))
            LogLine(Priority::Warning, "", "SNMP: " + *error);
        const std::optional<unsigned long> index = indexes_.indexOf(event.cabinet);
        if (!index)
            continue;
        if ((event.kind == CabinetEvent::Kind::AlarmBegins || event.kind == CabinetEvent::Kind::AlarmEnds)
            && event.source) {
            // Remembers when the alarm at this position of this cabinet last began or ended;
            // tree() passes these times on to the SnmpTree.
            changes_[{*index, event.source->Position}] = event.when;
            reportsChanged_ = true;
            treeMade_ = {};
        }
        const std::optional<std::vector<SnmpVar>> notification = NotificationOf(event, *index);
        if (!notification)
            continue;
        netsnmp_variable_list* vars = Internals::VarList(*notification);
        // send_v2trap sends from the list but does not take it over, so it is freed here.
        send_v2trap(vars);
        snmp_free_varbind(vars);
    }
}

void SnmpAgent::run()
{
    // Registered before the library starts, so that what it says while starting goes through the
    // journal as well.
    snmp_register_callback(SNMP_CALLBACK_LIBRARY, SNMP_CALLBACK_LOGGING, &LogFromLibrary, nullptr);
    snmp_enable_calllog();
    // Makes this process a subagent instead of a master. The role and the socket must be set
    // before init_agent and init_snmp, which act on them.
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_ROLE, 1);
    netsnmp_ds_set_string(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_X_SOCKET, options_.agentx.c_str());
    // The site's snmp.conf files and MIBs are the master's business: the
    // subagent reads none and keeps no state of net-snmp's own.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    init_agent(kAppName);
    gStarting = true;
    init_snmp(kAppName);
    gStarting = false;
    // Read when the subagent pings and when it reconnects, after the start
    // has set its defaults.
    netsnmp_ds_set_int(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_AGENT_AGENTX_PING_INTERVAL,
                       static_cast<int>(options_.pingInterval.count()));

    std::vector<netsnmp_handler_registration*> registrations;
    int n = 0;
    for (const Oid& subtree : RegisteredSubtrees()) {
        const std::string name = std::string(kAppName) + "-" + std::to_string(++n);
        netsnmp_handler_registration* registration = netsnmp_create_handler_registration(
            name.c_str(), &Internals::Handle, subtree.data(), subtree.size(), HANDLER_CAN_RWRITE);
        // Must be set before the registration, as Handle reads it without a check.
        registration->handler->myvoid = this;
        if (netsnmp_register_handler(registration) == MIB_REGISTERED_OK)
            registrations.push_back(registration);
        else
            LogLine(Priority::Error, "", "SNMP: could not register a subtree");
    }

    while (!stopping_) {
        // block goes in as 1 and stays so if the library has no timer pending; select() then waits
        // without a limit, and the pipe is what wakes it for events and stop().
        int fds = 0, block = 1;
        fd_set readable;
        FD_ZERO(&readable);
        timeval timeout {};
        snmp_select_info(&fds, &readable, &timeout, &block);
        FD_SET(wakeRead_, &readable);
        // select() wants one more than the highest descriptor: with the pipe at 12 and the
        // library's highest at 9, it gets 13.
        fds = std::max(fds, wakeRead_ + 1);
        const int ready = ::select(fds, &readable, nullptr, nullptr, block ? nullptr : &timeout);
        if (ready > 0) {
            if (FD_ISSET(wakeRead_, &readable)) {
                char drained[64];
                // Many wake-ups may have gathered, and one takeOver() serves them all. The pipe is
                // emptied before that call, so an event queued later leaves a byte that ends the
                // next wait at once.
                while (::read(wakeRead_, drained, sizeof drained) > 0) {
                }
                // Taken out again so that snmp_read sees only the library's own descriptors.
                FD_CLR(wakeRead_, &readable);
            }
            snmp_read(&readable);
        } else if (ready == 0) {
            snmp_timeout();
        }
        // The library's timers, the AgentX ping among them, run only when called from this loop.
        run_alarms();
        netsnmp_check_outstanding_agent_requests();
        takeOver();
    }

    // Unregistered before the shutdown, while the session with the master can still carry it.
    for (netsnmp_handler_registration* registration : registrations)
        netsnmp_unregister_handler(registration);
    snmp_shutdown(kAppName);
}

}  // namespace rmk40::service::snmp
