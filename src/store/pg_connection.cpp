#include "store/pg_connection.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <libpq-fe.h>
#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif
#include <utility>

namespace store {
namespace {

// libpq's messages end in a line feed, and may run over several lines.
std::string trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A value in COPY's text format: \N for NULL, and the characters that end a field or a row
// escaped.
void appendCopyValue(std::string& line, const PgConnection::Value& value) {
    if (!value) {
        line += "\\N";
        return;
    }
    for (const char c : *value) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

// The keywords a connection is made with. The ones before the connection string are defaults it
// may change: a link that goes quiet is found out within seconds, not after the system's two
// hours, by keepalives on an idle connection and a bound on data the server never acknowledges.
// The program's own text comes after it, so that nothing changes it.
class ConnectionKeywords {
public:
    explicit ConnectionKeywords(const std::string& connectionString) {
        add("keepalives", "1");
        add("keepalives_idle", "5");
        add("keepalives_interval", "2");
        add("keepalives_count", "2");
        add("tcp_user_timeout", "5000");
        add("fallback_application_name", "veltrano");
        add("dbname", connectionString.c_str());
        add("client_encoding", "UTF8");
        keys_.push_back(nullptr);
        values_.push_back(nullptr);
    }
    const char* const* keys() const { return keys_.data(); }
    const char* const* values() const { return values_.data(); }

private:
    void add(const char* key, const char* value) {
        keys_.push_back(key);
        values_.push_back(value);
    }
    std::vector<const char*> keys_;
    std::vector<const char*> values_;
};

using Clock = std::chrono::steady_clock;

// Waits for the socket until the deadline: true when it is ready, or in a state the next read
// tells about.
bool waitForSocket(int socket, short events, Clock::time_point deadline) {
    if (socket < 0) return true;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        const int timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
#ifdef _WIN32
        // libpq's socket is a Winsock one, which the system's own poll watches.
        WSAPOLLFD watched{static_cast<SOCKET>(socket), events, 0};
        const int ready = WSAPoll(&watched, 1, timeout);
        if (ready > 0) return true;
        if (ready == 0) return false;
        return true; // a failure the next read tells about
#else
        pollfd watched{socket, events, 0};
        const int ready = ::poll(&watched, 1, timeout);
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return true;
#endif
    }
}

// The channels libpq has read notifications of, the connection's own left out.
void takeNotifications(pg_conn* connection, std::vector<std::string>& channels) {
    const int self = PQbackendPID(connection);
    while (PGnotify* notice = PQnotifies(connection)) {
        if (notice->be_pid != self) channels.emplace_back(notice->relname);
        PQfreemem(notice);
    }
}

bool isCopy(ExecStatusType status) {
    return status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH;
}

} // namespace

PgConnection::PgConnection(const std::string& connectionString) : connection_(nullptr, PQfinish) {
    const ConnectionKeywords keywords(connectionString);
    connection_.reset(PQconnectdbParams(keywords.keys(), keywords.values(), 1));
    if (!connection_) {
        failure_ = "out of memory";
        return;
    }
    if (PQstatus(connection_.get()) != CONNECTION_OK)
        failure_ = trimmed(PQerrorMessage(connection_.get()));
}

PgConnection::PgConnection(const std::string& connectionString, Bounds bounds)
    : connection_(nullptr, PQfinish), bounds_(bounds) {
    const ConnectionKeywords keywords(connectionString);
    connection_.reset(PQconnectStartParams(keywords.keys(), keywords.values(), 1));
    connectDeadline_ = Clock::now() + bounds.connect;
    if (!connection_) {
        failure_ = "out of memory";
        return;
    }
    if (PQstatus(connection_.get()) == CONNECTION_BAD) {
        failure_ = trimmed(PQerrorMessage(connection_.get()));
        return;
    }
    // As libpq asks: the first step waits as if it had been told to wait for writing.
    connecting_ = true;
    pollState_ = PGRES_POLLING_WRITING;
}

PgConnection::Progress PgConnection::connect(std::chrono::milliseconds wait) {
    if (!connecting_) return connected() ? Progress::Connected : Progress::Failed;
    const Clock::time_point now = Clock::now();
    const Clock::time_point until = wait >= connectDeadline_ - now ? connectDeadline_ : now + wait;
    for (;;) {
        if (pollState_ == PGRES_POLLING_OK || pollState_ == PGRES_POLLING_FAILED) {
            connecting_ = false;
            if (connected()) return Progress::Connected;
            failure_ = trimmed(PQerrorMessage(connection_.get()));
            return Progress::Failed;
        }
        const short events = pollState_ == PGRES_POLLING_READING ? POLLIN : POLLOUT;
        if (!waitForSocket(PQsocket(connection_.get()), events, until)) {
            if (Clock::now() < connectDeadline_) return Progress::Connecting;
            connecting_ = false;
            giveUp("to connect", bounds_->connect);
            return Progress::Failed;
        }
        pollState_ = PQconnectPoll(connection_.get());
    }
}

void PgConnection::giveUp(const char* what, std::chrono::milliseconds bound) {
    failure_ = "the server did not answer in time (" + std::string(what) + ", " +
               std::to_string(bound.count()) + " ms)";
    timedOut_ = true;
    // Whatever the server does with what it was sent, this connection waits for it no more.
    connection_.reset();
}

pg_result* PgConnection::awaitResult(Clock::time_point deadline) {
    pg_conn* connection = connection_.get();
    while (PQisBusy(connection)) {
        if (!waitForSocket(PQsocket(connection), POLLIN, deadline)) {
            if (Clock::now() < deadline) continue;
            giveUp("for an answer", bounds_->answer);
            return nullptr;
        }
        if (PQconsumeInput(connection) == 0) break; // the result tells what went wrong
    }
    return PQgetResult(connection);
}

pg_result* PgConnection::lastResult() {
    const Clock::time_point deadline =
        bounds_->answer.count() > 0 ? Clock::now() + bounds_->answer : Clock::time_point::max();
    pg_result* kept = nullptr;
    while (pg_result* next = awaitResult(deadline)) {
        const ExecStatusType status = PQresultStatus(next);
        // After an error the server runs nothing more of what was sent: the error is the answer.
        if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
            PQclear(next);
        } else {
            PQclear(kept);
            kept = next;
        }
        if (isCopy(status)) break;
    }
    if (timedOut_) {
        PQclear(kept);
        return nullptr;
    }
    return kept;
}

PgConnection::~PgConnection() = default;

bool PgConnection::connected() const {
    return connection_ && !connecting_ && PQstatus(connection_.get()) == CONNECTION_OK;
}

PgResult::PgResult(pg_result* result) : result_(result, PQclear) {}

int PgResult::rows() const {
    return PQntuples(result_.get());
}

int PgResult::columns() const {
    return PQnfields(result_.get());
}

bool PgResult::isNull(int row, int column) const {
    return PQgetisnull(result_.get(), row, column) != 0;
}

std::string_view PgResult::value(int row, int column) const {
    return {PQgetvalue(result_.get(), row, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
}

const char* PgResult::columnName(int column) const {
    return PQfname(result_.get(), column);
}

unsigned PgResult::typeOf(int column) const {
    return PQftype(result_.get(), column);
}

std::string_view PgResult::commandStatus() const {
    return PQcmdStatus(result_.get());
}

std::optional<PgResult> PgConnection::query(const std::string& sql,
                                            const std::vector<Value>& values) {
    if (!connection_ || connecting_) return std::nullopt;
    std::vector<const char*> texts;
    texts.reserve(values.size());
    for (const Value& value : values)
        texts.push_back(value ? value->c_str() : nullptr);
    const int count = static_cast<int>(texts.size());
    pg_result* answer = nullptr;
    if (!bounds_)
        answer = PQexecParams(connection_.get(), sql.c_str(), count, nullptr, texts.data(), nullptr,
                              nullptr, 0);
    else if (PQsendQueryParams(connection_.get(), sql.c_str(), count, nullptr, texts.data(),
                               nullptr, nullptr, 0) == 1)
        answer = lastResult();
    if (timedOut_) return std::nullopt;
    PgResult result(answer);
    const ExecStatusType status =
        result.result_ ? PQresultStatus(result.result_.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        failure_ = trimmed(result.result_ ? PQresultErrorMessage(result.result_.get()) : "");
        if (failure_.empty()) failure_ = trimmed(PQerrorMessage(connection_.get()));
        return std::nullopt;
    }
    failure_.clear();
    return result;
}

std::optional<std::vector<PgConnection::Row>> PgConnection::run(const std::string& sql,
                                                                const std::vector<Value>& values) {
    const auto result = query(sql, values);
    if (!result) return std::nullopt;
    std::vector<Row> rows;
    for (int row = 0; row < result->rows(); ++row) {
        Row& cells = rows.emplace_back();
        for (int column = 0; column < result->columns(); ++column)
            cells.push_back(result->isNull(row, column) ? Value()
                                                        : Value(result->value(row, column)));
    }
    return rows;
}

bool PgConnection::stillConnected() {
    // A server that shut down sent its last words and then closed: the first read may find the
    // words, the next one the end.
    for (int read = 0; read < 3; ++read)
        if (!connected() || PQconsumeInput(connection_.get()) == 0) return false;
    return connected();
}

std::vector<std::string> PgConnection::notifications() {
    std::vector<std::string> channels = std::exchange(pending_, {});
    if (!connected() || connecting_ || PQconsumeInput(connection_.get()) == 0) return channels;
    takeNotifications(connection_.get(), channels);
    return channels;
}

bool PgConnection::waitForServer(std::chrono::milliseconds wait) {
    if (!connection_) return false;
    const Clock::time_point until = Clock::now() + wait;
    if (connecting_)
        return waitForSocket(PQsocket(connection_.get()),
                             pollState_ == PGRES_POLLING_READING ? POLLIN : POLLOUT, until);
    if (!connected()) return false;
    // Notifications read along with an answer are not on the socket any more.
    takeNotifications(connection_.get(), pending_);
    return !pending_.empty() || waitForSocket(PQsocket(connection_.get()), POLLIN, until);
}

bool PgConnection::copyIn(const std::string& copySql, const std::function<bool(Row&)>& nextRow) {
    if (!connection_) return false;
    pg_conn* connection = connection_.get();
    {
        const std::unique_ptr<PGresult, void (*)(PGresult*)> start(
            PQexec(connection, copySql.c_str()), PQclear);
        if (!start || PQresultStatus(start.get()) != PGRES_COPY_IN) {
            failure_ =
                trimmed(start ? PQresultErrorMessage(start.get()) : PQerrorMessage(connection));
            return false;
        }
    }
    bool sent = true;
    Row row;
    std::string line;
    while (sent && nextRow(row)) {
        line.clear();
        for (std::size_t column = 0; column < row.size(); ++column) {
            if (column > 0) line += '\t';
            appendCopyValue(line, row[column]);
        }
        line += '\n';
        sent = PQputCopyData(connection, line.data(), static_cast<int>(line.size())) == 1;
        row.clear();
    }
    if (PQputCopyEnd(connection, sent ? nullptr : "the rows could not be sent") != 1) sent = false;
    bool done = sent;
    while (PGresult* result = PQgetResult(connection)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            failure_ = trimmed(PQresultErrorMessage(result));
            done = false;
        }
        PQclear(result);
    }
    if (!sent && failure_.empty()) failure_ = trimmed(PQerrorMessage(connection));
    if (done) failure_.clear();
    return done;
}

bool PgConnection::runScript(const std::string& sql) {
    if (!connection_ || connecting_) return false;
    // Several statements in one simple query run as one transaction unless they say otherwise.
    pg_result* answer = nullptr;
    if (!bounds_)
        answer = PQexec(connection_.get(), sql.c_str());
    else if (PQsendQuery(connection_.get(), sql.c_str()) == 1)
        answer = lastResult();
    if (timedOut_) return false;
    const std::unique_ptr<PGresult, void (*)(PGresult*)> result(answer, PQclear);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        failure_ = trimmed(result ? PQresultErrorMessage(result.get())
                                  : PQerrorMessage(connection_.get()));
        return false;
    }
    failure_.clear();
    return true;
}

} // namespace store
