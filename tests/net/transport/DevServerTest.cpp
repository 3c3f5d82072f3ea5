/*
 * Runs the development server in two ways, as a child process built from its binary and as an
 * object inside the test, and talks to both over loopback with a real HTTP client. The process
 * test writes its script file first, because the path goes to the child on the command line, and
 * learns the port from the first line the child prints. The in-process tests start on port 0 and
 * read the chosen port back. Expected bodies are built with the same wire helpers as the scripts
 * and handlers. The request and reply logs gather entries across a whole test, so their checks
 * depend on the exact order of the calls before them.
 */
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "TransportTestSupport.h"
#include "support/WireWriter.h"

namespace {

// The loop variable is unsigned, so bytes from 0x80 up stay positive and index the table
// correctly. The byte 0xb9 gives 0xb9 >> 4 = 11, 'b', then 0xb9 & 15 = 9, '9'.
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// The built devserver binary, run as scripts and players run it.
class DevServerProcess {
public:
    // Blocks until the child has printed one line or closed its output, so the port is known when
    // the constructor returns. On failure port() stays -1, which the caller has to check.
    explicit DevServerProcess(const std::string& scriptPath) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        // The child's standard output becomes the pipe. If the exec fails, _exit ends the child
        // without running the test process's exit handlers or flushing its copied buffers.
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(DEVSERVER_PATH, DEVSERVER_PATH, "--port", "0", "--script", scriptPath.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent has closed its own write end by now. Otherwise fgets would never see the end
        // of the pipe when the child exits without printing, and the test would hang.
        FILE* in = ::fdopen(out[0], "r");
        char line[256] = {0};
        if (in && std::fgets(line, sizeof line, in)) {
            std::string text = line;
            size_t colon = text.rfind(':');
            if (text.find("127.0.0.1:") != std::string::npos && colon != std::string::npos)
                port_ = std::atoi(text.c_str() + colon + 1);
        }
        if (in) std::fclose(in);
    }
    ~DevServerProcess() { stop(); }
    int port() const { return port_; }
    // SIGTERM, then the exit status.
    int stop() {
        // Makes a second call harmless, such as the destructor's after an explicit stop. It also
        // keeps kill from getting -1, which would signal every process the user may signal.
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        // A child ended by the signal itself counts as -1. A result of 0 therefore means that the
        // server handled SIGTERM and exited normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int port_ = -1;
};

TEST(DevServerTest, TheBinaryServesScriptsFaultsAndItsRequestLog) {
    std::string scriptPath = ::testing::TempDir() + "devserver-script.json";
    {
        std::ofstream script(scriptPath);
        script << R"({"replies": {"21005": {"hex": ")" << hex(wire::replyBody(21005, "ab", 1))
               << R"("}, "20004": {"error": "Wrong password#3", "id": -2}},
                     "faults": {"20004": {"mode": "http500"}}})";
    }
    DevServerProcess process(scriptPath);
    ASSERT_GT(process.port(), 0);
    httplib::Client client("127.0.0.1", process.port());

    auto main = client.Get("/main/?ActionID=21005");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->status, 200);
    EXPECT_EQ(main->body, wire::replyBody(21005, "ab", 1));

    // The id key is matched in lower case too. The http500 fault changes the status only: the
    // scripted error reply still comes as the body.
    auto login = client.Get("/login/?actionid=20004&Password=x");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 500);
    EXPECT_EQ(login->body, wire::errorReply(-2, "Wrong password#3"));

    // Scripts and faults change at run time through the control endpoint.
    std::string doc = R"({"replies": {"1005": {"hex": ")" + hex(wire::replyBody(1005, "xyz")) +
                      R"("}}, "faults": {"1005": {"mode": "truncate", "keep": 3}}})";
    auto posted = client.Post("/_control/script", doc, "application/json");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 200);
    auto game = client.Get("/game/?&ActionID=1005&Sid=s");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->body, wire::replyBody(1005, "xyz").substr(0, 3));

    auto unknownPath = client.Get("/shop/?ActionID=1");
    ASSERT_TRUE(unknownPath);
    EXPECT_EQ(unknownPath->status, 404);

    // An unknown fault mode is refused with 400 and the server keeps running, as the log request
    // after it shows.
    auto bad = client.Post("/_control/script", R"({"faults": {"1005": {"mode": "melt"}}})", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);

    // The log holds the request targets as they were sent, with their own spelling and the stray
    // '&', in order of arrival. The unknown path is logged although it got 404, but the two posts
    // to the control endpoint are not.
    auto log = client.Get("/_control/log");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->body,
              "/main/?ActionID=21005\n/login/?actionid=20004&Password=x\n/game/?&ActionID=1005&Sid=s\n"
              "/shop/?ActionID=1\n");

    ASSERT_TRUE(client.Post("/_control/clear"));
    EXPECT_EQ(client.Get("/_control/log")->body, "");
    EXPECT_EQ(process.stop(), 0);
}

TEST(DevServerTest, HandlersAnswerByRequestIdAndEndpoint) {
    devserver::DevServer server;
    ASSERT_GT(server.start(0), 0);
    server.setHandler(20005, [](const devserver::Request& r) {
        devserver::Reply reply;
        // The reply carries both the endpoint and the Role parameter, so one body comparison
        // checks the routing and the query parsing together.
        std::string where = r.endpoint == devserver::Endpoint::Login ? "login" : "elsewhere";
        reply.body = wire::replyBody(20005, wire::WireWriter().str(where).str(r.value("Role")).bytes());
        return reply;
    });
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Get("/login/?ActionId=20005&Role=r9");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, wire::replyBody(20005, wire::WireWriter().str("login").str("r9").bytes()));

    // An id without handler or script: an error reply.
    res = client.Get("/game/?ActionID=4242");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, wire::errorReply(0, "Unknown request 4242#0"));
}

// A status outside the HTTP range would go out as an invalid status line.
TEST(DevServerTest, ScriptedStatusesAreHttpStatuses) {
    struct Case {
        const char* status;
        bool taken;
    };
    // The largest value, 2^64 - 1, would become -1 if it were narrowed to an int. The two accepted
    // values are the ends of the range.
    const Case cases[] = {{"0", false},   {"99", false},   {"600", false}, {"99999", false},
                          {"-200", false}, {"18446744073709551615", false}, {"100", true}, {"599", true}};
    devserver::DevServer server;
    ASSERT_GT(server.start(0), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        std::string error;
        const auto doc = nlohmann::json::parse(std::string(R"({"replies": {"3001": {"hex": "b90b0000", "status": )") +
                                               c.status + "}}}");
        EXPECT_EQ(server.loadScript(doc, &error), c.taken);
        // The message must quote the number as the document wrote it, so a wrapped or shortened
        // value would show up here.
        if (!c.taken) {
            EXPECT_EQ(error, std::string("status ") + c.status + " is not 100 to 599 in replies 3001");
        }
    }
    // A refused document changes nothing: the last taken status answers.
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Get("/game/?ActionID=3001");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 599);
}

TEST(DevServerTest, TheRequestLogKeepsTheLatestRequests) {
    devserver::DevServer server;
    ASSERT_GT(server.start(0), 0);
    EXPECT_EQ(devserver::DevServer::kDefaultLogLimit, 10000u);
    // Five requests against a limit of 3 push out the two oldest, 1 and 2.
    server.setLogLimit(3);
    httplib::Client client("127.0.0.1", server.port());
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(client.Get("/game/?ActionID=" + std::to_string(i)));
    EXPECT_EQ(server.requests(),
              (std::vector<std::string>{"/game/?ActionID=3", "/game/?ActionID=4", "/game/?ActionID=5"}));
    // A lower limit trims the entries already held, without waiting for the next request.
    server.setLogLimit(1);
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/game/?ActionID=5"});
}

}  // namespace

// Every protocol answer is logged as the client got it: its result byte and
// whether it was an error, a failed status or no answer.
TEST(DevServerTest, TheReplyLogKeepsEachAnswersResultAndError) {
    devserver::DevServer server;
    ASSERT_GT(server.start(0), 0);
    // The handler runs long after this call has returned, so it keeps its own copies of the id and
    // the body.
    auto answering = [&](int id, std::string body) {
        server.setHandler(id, [id, body](const devserver::Request&) {
            devserver::Reply reply;
            reply.body = wire::replyBody(static_cast<int16_t>(id), body);
            return reply;
        });
    };
    // The length is given because the first byte is zero: built from the bare literal, the string
    // would end there and be empty.
    answering(1005, std::string("\0xyz", 4));
    answering(5001, "\x01");
    answering(1012, "");
    answering(3001, "\x00");
    answering(3003, "\x00");
    std::string error;
    ASSERT_TRUE(server.loadScript(nlohmann::json::parse(R"({"replies": {"3002": {"error": "No#1"}},
        "faults": {"3001": {"mode": "http500"}, "3003": {"mode": "close"}}})"), &error)) << error;
    httplib::Client client("127.0.0.1", server.port());
    // The results are not asserted, since the last request is closed without an answer and gives
    // the client nothing.
    for (const char* q : {"ActionID=1005&Sid=s", "ActionID=5001", "ActionID=1012", "ActionID=4242", "ActionID=3002",
                          "ActionID=3001", "ActionID=3003"})
        client.Get(std::string("/game/?") + q);
    ASSERT_TRUE(client.Get("/downzip/a.zip"));  // not a protocol answer
    // The second column is the result byte, or '-' where there is none, as for the empty body of
    // 1012 and for all the errors.
    const std::vector<std::string> expected = {
        "1005 0 ok /game/?ActionID=1005&Sid=s", "5001 1 ok /game/?ActionID=5001", "1012 - ok /game/?ActionID=1012",
        "4242 - error /game/?ActionID=4242",    "3002 - error /game/?ActionID=3002", "3001 - error /game/?ActionID=3001",
        "3003 - error /game/?ActionID=3003"};
    std::vector<std::string> lines;
    for (const devserver::ReplyRecord& r : server.replies()) lines.push_back(r.line());
    EXPECT_EQ(lines, expected);
    auto text = client.Get("/_control/replies");
    ASSERT_TRUE(text);
    std::string joined;
    for (const std::string& line : expected) joined += line + "\n";
    EXPECT_EQ(text->body, joined);

    // Trimming also applies to the reply log. Of the seven records the last two stay, 3001 and
    // 3003, so 3001 is in front.
    server.setLogLimit(2);
    ASSERT_EQ(server.replies().size(), 2u);
    EXPECT_EQ(server.replies().front().id, 3001);
    ASSERT_TRUE(client.Post("/_control/clear"));
    EXPECT_TRUE(server.replies().empty());
}

// A scripted reply with "after" leaves the first requests of its id to the
// handler and answers every later one; a bad count refuses the document.
TEST(DevServerTest, AScriptedReplyAfterSomeRequestsAnswersOnlyTheLaterOnes) {
    devserver::DevServer server;
    ASSERT_GT(server.start(0), 0);
    server.setHandler(20008, [](const devserver::Request&) {
        devserver::Reply reply;
        reply.body = wire::replyBody(20008, std::string(1, '\0'));
        return reply;
    });
    std::string error;
    // A negative count and a count given as a string are both refused.
    for (const char* bad : {R"({"after": -1, "error": "x"})", R"({"after": "2", "error": "x"})"})
        EXPECT_FALSE(server.loadScript(nlohmann::json::parse(std::string(R"({"replies": {"20008": )") + bad + "}}"),
                                       &error))
            << bad;
    ASSERT_TRUE(server.loadScript(nlohmann::json::parse(R"({"replies": {"20008": {"error": "Gone#10", "after": 2}}})"),
                                  &error))
        << error;
    httplib::Client client("127.0.0.1", server.port());
    // With "after" at 2, requests 1 and 2 get the handler's data reply, and requests 3 and 4 get
    // the scripted error.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(client.Get("/game/?ActionId=20008"));
    std::vector<bool> errors;
    for (const devserver::ReplyRecord& r : server.replies()) errors.push_back(r.error);
    EXPECT_EQ(errors, (std::vector<bool>{false, false, true, true}));
}
