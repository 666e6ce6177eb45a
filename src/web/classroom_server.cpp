/*
 * Runs a classroom over HTTP and WebSockets: a student's socket is tied to a child process, which
 * gets the page's keys and sends back screen frames, while teachers' sockets get a feed of the
 * sessions. One event loop drives it: run() calls serve_once(), and the library calls back into
 * Classroom::callback() for sockets, signals and the timer alike. Texts, frames and HTTP bodies
 * wait in a Connection until its socket is writable. A Session ends in two halves, its process
 * reaped and its pipe closed, in either order; maybe_finish() erases it after the second.
 */
#include "web/classroom_server.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>

#include "web/class_log.hpp"
#include "web/deadlines.hpp"
#include "web/ev_calls.hpp"
#include "web/lws_calls.hpp"
#include "web/page_files.hpp"
#include "web/page_messages.hpp"
#include "web/routes.hpp"
#include "web/secrets.hpp"
#include "web/session_packets.hpp"
#include "web/session_process.hpp"
#include "web/teacher_feed.hpp"

namespace zf {

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

// Returned when serving could not begin; once the loop has run, run() returns 0.
constexpr int kUsageError = 64;
constexpr std::size_t kTokenBytes = 16;                // the teacher's token: 128 bits
constexpr std::size_t kSessionIdBytes = 8;             // a session's id
constexpr std::size_t kFileKeyBytes = 16;              // a session's key to its files
constexpr int kMaxMessagesPerSecond = 200;             // from a page; more closes that connection
// Compared with Connection::queued, which counts waiting texts and the waiting screen frame
// together.
constexpr std::size_t kMaxQueuedBytes = 1 << 20;       // to a page that does not read
constexpr auto kKillGrace = std::chrono::seconds(2);   // SIGTERM, then SIGKILL
constexpr auto kFeedInterval = std::chrono::seconds(1);  // the teacher's idle times
// Longer than kKillGrace on purpose: a session that ignores SIGTERM is killed after 2 seconds,
// which leaves 2 more to tell its page and close the connection.
constexpr auto kShutdownWait = std::chrono::seconds(4);
constexpr auto kShutdownTick = std::chrono::milliseconds(100);
constexpr std::size_t kHttpChunk = 16 * 1024;
// The most one send() may carry: a screen frame or an HTTP chunk goes out whole. Without it the
// library cuts every write into pieces of the receive buffer's size (under 300 bytes).
constexpr std::size_t kMaxSend = kHttpChunk + 1024;
constexpr std::size_t kMaxServedFile = std::size_t{64} << 20;

const char kPlaceholderPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>ZANDERFELL</title></head>"
    "<body><p>The classroom page is not built into this program.</p></body></html>\n";

struct Session;

// What a connection is: an HTTP request, a student's or the teacher's WebSocket.
struct Connection {
  enum Kind { kHttp, kStudent, kTeacher } kind = kHttp;
  // HTTP: the response still to send.
  std::string body;
  std::size_t sent = 0;
  // WebSockets.
  Session* session = nullptr;
  // Grows fragment by fragment in receive(), up to kMaxPageMessage, and is emptied when the
  // message is complete.
  std::string message;  // the text message being received
  SteadyClock::time_point window_start{};
  int window_count = 0;
  std::deque<std::string> texts;  // text messages to send, in order
  std::string screen;             // the newest screen frame not sent yet
  // The bytes in texts plus those in screen. Whatever adds, replaces or sends one of them must
  // adjust this too, or the kMaxQueuedBytes check goes wrong.
  std::size_t queued = 0;
  // Once set, receive() drops what the page sends, and writeable() closes the socket when texts
  // and screen are both empty.
  bool close_when_sent = false;
  bool feed_due = false;  // teacher: the feed has changed since it was sent
};

// One student's running process and what the server knows of it. Its address is held by the
// Connection, by the pipe's opaque user data and by the kill deadline, so it must not move or be
// freed while one of them can still use it.
struct Session {
  std::string id;
  std::string key;
  std::string name;
  std::string mode = "title";
  std::string last;
  fs::path folder;
  std::uint64_t number = 0;  // the order sessions started in
  pid_t pid = -1;
  // The same descriptor that pipe wraps. The library owns and closes it; it is set to -1 when that
  // has happened, and keys are sent only while it is not negative.
  int fd = -1;
  lws* pipe = nullptr;    // the adopted socket to the process
  lws* socket = nullptr;  // the student's WebSocket; null once the tab is gone
  // After the process is reaped its pid may belong to another process, so no signal may be sent to
  // it once this is true.
  bool reaped = false;
  bool pipe_closed = false;
  int status = 0;
  std::string end_reason;  // set when the server ends the session
  SteadyClock::time_point last_key = SteadyClock::now();
  // The names the session has announced; answer_http() serves no other file of the folder.
  std::vector<std::string> files;
};

class Classroom {
 public:
  // The members are initialised in the order of their declaration: settings_ must stand before
  // log_, which takes the results store out of it.
  Classroom(const LwsCalls& lws, const EvCalls* ev, ServeSettings settings, std::ostream& err)
      : lws_(&lws),
        ev_(ev),
        settings_(std::move(settings)),
        log_(std::move(settings_.results)),
        err_(err) {}
  ~Classroom();

  int run(std::ostream& out);
  int callback(lws* wsi, lws_callback_reasons reason, void* in, std::size_t len);

 private:
  bool make_files_root();
  bool watch_signals();
  bool create_context(lws_context_creation_info& info);
  bool serve_once();
  void deadlines_due();
  std::string base_url(int port) const;

  // HTTP.
  int answer_http(lws* wsi, const char* uri);
  int respond(lws* wsi, unsigned status, std::string_view type, std::string body,
              const std::string& extra_headers = {});
  int send_http_body(lws* wsi);
  bool teacher_token_ok(lws* wsi);
  std::string url_argument(lws* wsi, const char* name);

  // WebSockets.
  int filter_socket(lws* wsi);
  int established(lws* wsi);
  int receive(lws* wsi, Connection& c, void* in, std::size_t len);
  int student_message(lws* wsi, Connection& c, std::string_view text);
  int teacher_message(Connection& c, std::string_view text);
  int writeable(lws* wsi, Connection& c);
  void queue_text(Connection& c, lws* wsi, std::string text);
  void refuse(lws* wsi, Connection& c, std::string text);
  void closed(lws* wsi, Connection& c);
  void timer(lws* wsi, Connection& c);
  void set_timer(lws* wsi, std::chrono::microseconds after);

  // Sessions.
  bool start_session(lws* wsi, Connection& c, const std::string& name);
  bool session_readable(Session& s);
  void session_packet(Session& s, const std::string& packet);
  void end_session(Session& s, const std::string& reason);
  void reap_children();
  void maybe_finish(Session& s);
  void feed_changed();
  std::string feed() const;
  Connection* connection_of(lws* wsi);

  const LwsCalls* lws_;
  // Not owned; run_classroom_server() keeps the table alive for the whole program.
  const EvCalls* ev_;  // null: the library's own poll() loop
  struct ev_loop* loop_ = nullptr;
  ServeSettings settings_;
  ClassLog log_;
  std::ostream& err_;
  std::string token_;
  fs::path files_root_;
  bool root_is_temporary_ = false;
  lws_context* context_ = nullptr;
  lws_vhost* vhost_ = nullptr;
  bool tls_ = false;
  bool stop_ = false;
  int signal_fd_ = -1;
  lws* signal_wsi_ = nullptr;
  Deadlines deadlines_;
  lws* deadlines_wsi_ = nullptr;
  std::uint64_t started_ = 0;
  // Keyed by session id. The unique_ptr keeps each Session at one address while the map changes,
  // which the raw pointers to it rely on.
  std::map<std::string, std::unique_ptr<Session>> sessions_;
  // Filled by respond() for HTTP and by filter_socket() for WebSockets; an entry goes when the
  // library destroys its socket.
  std::map<lws*, std::unique_ptr<Connection>> connections_;
  std::set<lws*> teachers_;
};

// The library's C callback finds its way back to the server through the library's own calls,
// loaded once when the first server starts and never changed after.
const LwsCalls*& loaded_lws() {
  static const LwsCalls* calls = nullptr;
  return calls;
}

// The library passes no object of ours, so the Classroom is found through the context's user
// pointer, which run() sets to this. Without one the library's default handler answers.
int lws_callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, std::size_t len) {
  const LwsCalls* lws_ = loaded_lws();
  lws_context* context = lws_->lws_get_context(wsi);
  auto* room = context ? static_cast<Classroom*>(lws_->lws_context_user(context)) : nullptr;
  if (!room) return lws_->lws_callback_http_dummy(wsi, reason, user, in, len);
  return room->callback(wsi, reason, in, len);
}

// The headers every response carries.
const lws_protocol_vhost_options kNosniff = {nullptr, nullptr,
                                             "X-Content-Type-Options:", "nosniff"};
const lws_protocol_vhost_options kReferrer = {&kNosniff, nullptr,
                                              "Referrer-Policy:", "no-referrer"};
// The head of a linked list: this entry points to kReferrer and that one to kNosniff, so handing
// over kCsp alone sends all three headers.
const lws_protocol_vhost_options kCsp = {
    &kReferrer, nullptr, "Content-Security-Policy:",
    "default-src 'self'; connect-src 'self'; object-src 'none'; base-uri 'none'; "
    "frame-ancestors 'none'; form-action 'self'"};

// No per-connection memory is asked of the library (the first 0), since that state lives in
// connections_. The entry of nulls ends the table.
const lws_protocols kProtocols[] = {
    {"zanderfell", lws_callback, 0, kMaxPageMessage + 16, 0, nullptr, kMaxSend},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

// The context goes first, because destroying it still calls back into this object, which needs
// sessions_, connections_ and deadlines_ intact. The event loop follows, as the context runs on it
// until then. Sessions that remain are killed and waited for before their folders are removed, so
// no process is left writing there.
Classroom::~Classroom() {
  if (context_) lws_->lws_context_destroy(context_);
  if (loop_) ev_->ev_loop_destroy(loop_);
  std::error_code ec;
  for (auto& [id, s] : sessions_) {
    if (!s->reaped && s->pid > 0) {
      ::kill(s->pid, SIGKILL);
      ::waitpid(s->pid, nullptr, 0);
    }
    if (root_is_temporary_) fs::remove_all(s->folder, ec);
  }
  if (root_is_temporary_ && !files_root_.empty()) fs::remove_all(files_root_, ec);
  // Only a descriptor that was never adopted is closed here. After adoption the library closes it,
  // and LWS_CALLBACK_RAW_CLOSE_FILE sets signal_fd_ to -1.
  if (signal_fd_ >= 0 && !signal_wsi_) ::close(signal_fd_);
}

// A folder named in the settings is kept when the server ends; one made here under the temporary
// directory is marked with root_is_temporary_ and removed, with each session's part going as that
// session ends.
bool Classroom::make_files_root() {
  std::error_code ec;
  if (!settings_.files_dir.empty()) {
    files_root_ = fs::absolute(settings_.files_dir, ec);
    fs::create_directories(files_root_, ec);
    // The test is whether the folder is there in the end, so one that existed before is as good as
    // a new one.
    if (!fs::is_directory(files_root_, ec)) {
      err_ << "zanderfell: --web-files: cannot make the folder '" << settings_.files_dir << "'\n";
      return false;
    }
    return true;
  }
  const fs::path tmp = fs::temp_directory_path(ec);
  std::string pattern = ((ec ? fs::path("/tmp") : tmp) / "zanderfell-class-XXXXXX").string();
  // mkdtemp() replaces the X's inside pattern itself, so afterwards pattern is the name of the new
  // folder.
  if (!::mkdtemp(pattern.data())) {
    err_ << "zanderfell: cannot make a temporary folder: " << std::strerror(errno) << "\n";
    return false;
  }
  files_root_ = pattern;
  root_is_temporary_ = true;
  return true;
}

// Turns signals into reads on a descriptor, so they are handled in the loop like any other event
// and not in the middle of other work. They must be blocked first, or their usual action would
// still take place, which for SIGINT and SIGTERM ends the program.
bool Classroom::watch_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : {SIGINT, SIGTERM, SIGCHLD, SIGHUP}) sigaddset(&set, s);
  if (::sigprocmask(SIG_BLOCK, &set, nullptr) != 0) return false;
  signal_fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  return signal_fd_ >= 0;
}

std::string Classroom::base_url(int port) const {
  std::string host = settings_.host;
  if (host.empty() || host == "0.0.0.0") {
    // Zeroed and filled to one byte less than its size, so the name is terminated even if
    // gethostname() cuts it.
    char name[256] = {};
    host = ::gethostname(name, sizeof name - 1) == 0 && name[0] ? name : "localhost";
  }
  return std::string(tls_ ? "https://" : "http://") + host + ":" + std::to_string(port);
}

// Sets up in order (files, signals, token, context, adopted descriptors), prints the addresses,
// serves until a signal sets stop_, then winds the sessions down. SIGPIPE is ignored first, so
// that writing to a peer that has gone returns an error instead of ending the server.
int Classroom::run(std::ostream& out) {
  ::signal(SIGPIPE, SIG_IGN);
  tls_ = !settings_.tls_cert.empty();
  if (tls_) {
    for (const std::string& f : {settings_.tls_cert, settings_.tls_key}) {
      if (::access(f.c_str(), R_OK) != 0) {
        err_ << "zanderfell: --tls: cannot read '" << f << "'\n";
        return kUsageError;
      }
    }
  }
  if (!make_files_root()) return kUsageError;
  if (!watch_signals()) {
    err_ << "zanderfell: cannot watch signals\n";
    return kUsageError;
  }
  token_ = random_hex(kTokenBytes);
  lws_->lws_set_log_level(LLL_ERR, nullptr);

  lws_context_creation_info info;
  // Fields not set below stay zero, which the library takes as its default.
  std::memset(&info, 0, sizeof info);
  info.port = settings_.port;
  info.iface =
      settings_.host.empty() || settings_.host == "0.0.0.0" ? nullptr : settings_.host.c_str();
  info.protocols = kProtocols;
  info.headers = &kCsp;
  info.user = this;
  // Minus one tells the library to keep the group, and below it the user, that the program runs
  // with.
  info.gid = static_cast<gid_t>(-1);
  info.uid = static_cast<uid_t>(-1);
  // Longer request headers (a URL past 8 KB) are dropped by the library without an answer.
  info.max_http_header_data = 8192;
  info.timeout_secs = 10;
  // The kernel notices a browser that vanished without a word; nothing of ours wakes for it.
  info.ka_time = 60;
  info.ka_probes = 3;
  info.ka_interval = 5;
  info.options = LWS_SERVER_OPTION_DISABLE_IPV6 | LWS_SERVER_OPTION_VALIDATE_UTF8;
  if (tls_) {
    info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    info.ssl_cert_filepath = settings_.tls_cert.c_str();
    info.ssl_private_key_filepath = settings_.tls_key.c_str();
  }
  if (!create_context(info)) {
    err_ << "zanderfell: --serve: cannot listen on " << settings_.host << ":" << settings_.port
         << "\n";
    return kUsageError;
  }
  // From now on what hostile clients do is no news for the teacher's terminal.
  lws_->lws_set_log_level(0, nullptr);
  vhost_ = lws_->lws_get_vhost_by_name(context_, "default");
  // The port is asked of the library because it may differ from the setting: with port 0 the
  // system chooses one, and the printed addresses must name that.
  const int port = vhost_ ? lws_->lws_get_vhost_listen_port(vhost_) : settings_.port;
  lws_sock_file_fd_type fd;
  fd.filefd = signal_fd_;
  // Adopted as a raw file, the descriptor is polled with the sockets, and its signals arrive as
  // LWS_CALLBACK_RAW_RX_FILE.
  signal_wsi_ =
      lws_->lws_adopt_descriptor_vhost(vhost_, LWS_ADOPT_RAW_FILE_DESC, fd, "zanderfell", nullptr);
  if (!signal_wsi_) {
    err_ << "zanderfell: cannot watch signals\n";
    return kUsageError;
  }
  fd.filefd = deadlines_.fd();
  deadlines_wsi_ = deadlines_.fd() < 0
                       ? nullptr
                       : lws_->lws_adopt_descriptor_vhost(vhost_, LWS_ADOPT_RAW_FILE_DESC, fd,
                                                          "zanderfell", nullptr);
  if (!deadlines_wsi_) {
    err_ << "zanderfell: cannot make a timer\n";
    return kUsageError;
  }
  const std::string base = base_url(port);
  out << "Students: " << base << "/\n"
      << "Teacher: " << base << "/teacher?token=" << token_ << "\n";
  // The loop below may wait for long, so the addresses are pushed out before it starts.
  out.flush();

  while (!stop_) {
    if (!serve_once()) break;
  }
  // Every session ends; their pages are told, and what is left is killed.
  for (auto& [id, s] : sessions_) end_session(*s, "shutdown");
  for (auto& [wsi, c] : connections_) {
    // A page with a session is left out here: maybe_finish() sends it "ended shutdown" and marks
    // it for closing when its process is gone.
    if (c->kind == Connection::kHttp || c->session) continue;
    c->close_when_sent = true;
    lws_->lws_callback_on_writable(wsi);
  }
  // Until every page has been told and its connection closed.
  const auto deadline = SteadyClock::now() + kShutdownWait;
  const auto pages_open = [this] {
    return std::any_of(connections_.begin(), connections_.end(),
                       [](const auto& c) { return c.second->kind != Connection::kHttp; });
  };
  // Does nothing when due except end the wait inside serve_once(). Without it a quiet loop could
  // sleep past the deadline, as the loop condition is looked at only between rounds.
  const Due tick{Due::kWake, this};
  while ((!sessions_.empty() || pages_open()) && SteadyClock::now() < deadline) {
    if (!deadlines_.pending(tick)) deadlines_.set(tick, SteadyClock::now() + kShutdownTick);
    if (!serve_once()) break;
  }
  deadlines_.cancel(tick);
  return 0;
}

// The event loop is libev's over epoll when the library and its libwebsockets plugin are
// there: each wait then costs what is ready, where poll() looks at every student's two
// descriptors each time round. Without them, the library's own poll() loop.
bool Classroom::create_context(lws_context_creation_info& info) {
  if (ev_) loop_ = ev_->ev_loop_new(kEventLoopFlags);
  if (loop_) {
    void* loops[] = {loop_};
    // A copy, so that info still has no libev option when the second attempt below needs it.
    lws_context_creation_info with_loop = info;
    with_loop.options |= LWS_SERVER_OPTION_LIBEV;
    with_loop.foreign_loops = loops;
    // A missing plugin is no news for the teacher: the poll() loop serves as well.
    lws_->lws_set_log_level(0, nullptr);
    context_ = lws_->lws_create_context(&with_loop);
    lws_->lws_set_log_level(LLL_ERR, nullptr);
    if (context_) return true;
    ev_->ev_loop_destroy(loop_);
    loop_ = nullptr;
  }
  context_ = lws_->lws_create_context(&info);
  return context_ != nullptr;
}

// One round of the loop: wait for what is ready and serve it. False when the library failed.
bool Classroom::serve_once() {
  if (loop_) {
    // EVRUN_ONCE waits for at least one event, handles what is ready and returns, so run() gets to
    // look at stop_ after each round.
    ev_->ev_run(loop_, EVRUN_ONCE);
    return true;
  }
  return lws_->lws_service(context_, 0) >= 0;
}

void Classroom::deadlines_due() {
  for (const Due& due : deadlines_.take_due(SteadyClock::now())) {
    switch (due.what) {
      case Due::kKill: {
        // Still there: a session is erased only once reaped, which cancels its kill.
        const auto* s = static_cast<const Session*>(due.who);
        if (!s->reaped && s->pid > 0) ::kill(s->pid, SIGKILL);
        break;
      }
      case Due::kSocket: {
        lws* wsi = static_cast<lws*>(const_cast<void*>(due.who));
        // The socket is looked up and not used directly, so a deadline whose connection has no
        // entry any more is passed over.
        if (Connection* c = connection_of(wsi)) timer(wsi, *c);
        break;
      }
      case Due::kWake:
        break;
    }
  }
}

// Runs timer() for this connection once the time is up. For a repeated call timer() has to set it
// again.
void Classroom::set_timer(lws* wsi, std::chrono::microseconds after) {
  deadlines_.set({Due::kSocket, wsi}, SteadyClock::now() + after);
}

Connection* Classroom::connection_of(lws* wsi) {
  const auto it = connections_.find(wsi);
  return it == connections_.end() ? nullptr : it->second.get();
}

// A nonzero result makes the library close the connection, or refuse it when it comes from the
// filter. Sockets are told apart by their entry in connections_; raw descriptors by comparing with
// the signal and timer sockets first, and otherwise by the Session in their opaque user data.
int Classroom::callback(lws* wsi, lws_callback_reasons reason, void* in, std::size_t len) {
  switch (reason) {
    case LWS_CALLBACK_HTTP:
      return answer_http(wsi, static_cast<const char*>(in));
    case LWS_CALLBACK_HTTP_WRITEABLE:
      return send_http_body(wsi);
    case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION:
      return filter_socket(wsi);
    case LWS_CALLBACK_ESTABLISHED:
      return established(wsi);
    case LWS_CALLBACK_RECEIVE:
      if (Connection* c = connection_of(wsi)) return receive(wsi, *c, in, len);
      return -1;
    case LWS_CALLBACK_SERVER_WRITEABLE:
      if (Connection* c = connection_of(wsi)) return writeable(wsi, *c);
      return 0;
    case LWS_CALLBACK_CLOSED:
      if (Connection* c = connection_of(wsi)) closed(wsi, *c);
      return 0;
    case LWS_CALLBACK_WSI_DESTROY:
      // The last callback for this socket. Everything keyed by its address must go now, since a
      // later connection may be given the same address and would inherit it.
      deadlines_.cancel({Due::kSocket, wsi});
      connections_.erase(wsi);
      teachers_.erase(wsi);
      return 0;
    case LWS_CALLBACK_RAW_RX_FILE:
      if (wsi == signal_wsi_) {
        signalfd_siginfo info;
        // The descriptor does not block, so reading goes on until nothing is pending. SIGCHLD only
        // leads to the reaping below; SIGINT, SIGTERM and SIGHUP each stop the server.
        while (::read(signal_fd_, &info, sizeof info) == sizeof info) {
          if (info.ssi_signo == SIGCHLD) continue;
          stop_ = true;
        }
        reap_children();
        if (stop_) lws_->lws_cancel_service(context_);
        return 0;
      }
      if (wsi == deadlines_wsi_) {
        deadlines_due();
        return 0;
      }
      // A session's socket at its end is closed here and now: it stays readable till then.
      if (auto* s = static_cast<Session*>(lws_->lws_get_opaque_user_data(wsi)))
        return session_readable(*s) ? 0 : -1;
      return 0;
    case LWS_CALLBACK_RAW_CLOSE_FILE:
      if (wsi == signal_wsi_) {
        signal_wsi_ = nullptr;
        signal_fd_ = -1;
        return 0;
      }
      if (wsi == deadlines_wsi_) {
        deadlines_wsi_ = nullptr;
        deadlines_.disown();
        return 0;
      }
      if (auto* s = static_cast<Session*>(lws_->lws_get_opaque_user_data(wsi))) {
        // The library closes the descriptor itself, so it is only forgotten here. This is the
        // second half of a session's end, or the first if the process has not been reaped yet.
        s->pipe = nullptr;
        s->fd = -1;
        s->pipe_closed = true;
        // Cleared before maybe_finish(), which may free the Session.
        lws_->lws_set_opaque_user_data(wsi, nullptr);
        maybe_finish(*s);
      }
      return 0;
    default:
      return lws_->lws_callback_http_dummy(wsi, reason, nullptr, in, len);
  }
}

// HTTP -------------------------------------------------------------------------------------

std::string Classroom::url_argument(lws* wsi, const char* name) {
  char buf[256];
  const std::string prefix = std::string(name) + "=";
  // Fragment i is the i-th argument of the query. For "/teacher?token=abc" fragment 0 is
  // "token=abc"; the prefix "token=" is 6 characters long, so "abc" is returned. At most 16
  // arguments are looked at, and a missing one gives an empty string.
  for (int i = 0; i < 16; ++i) {
    const int n = lws_->lws_hdr_copy_fragment(wsi, buf, sizeof buf, WSI_TOKEN_HTTP_URI_ARGS, i);
    if (n < 0) break;
    const std::string_view arg(buf, static_cast<std::size_t>(n));
    if (arg.substr(0, prefix.size()) == prefix) return std::string(arg.substr(prefix.size()));
  }
  return {};
}

bool Classroom::teacher_token_ok(lws* wsi) {
  return same_secret(url_argument(wsi, "token"), token_);
}

int Classroom::respond(lws* wsi, unsigned status, std::string_view type, std::string body,
                       const std::string& extra_headers) {
  // The library needs LWS_PRE writable bytes in front of what it is given, so the headers start
  // after them. All of them must fit in the remaining 2048 bytes; when one does not, the call
  // fails and the connection is closed.
  std::vector<unsigned char> buffer(LWS_PRE + 2048);
  unsigned char* start = buffer.data() + LWS_PRE;
  unsigned char* p = start;
  unsigned char* end = buffer.data() + buffer.size() - 1;
  const std::string content_type(type);
  if (lws_->lws_add_http_common_headers(wsi, status, content_type.c_str(), body.size(), &p, end))
    return 1;
  if (lws_->lws_add_http_header_by_name(wsi, reinterpret_cast<const unsigned char*>("cache-control:"),
                                  reinterpret_cast<const unsigned char*>("no-store"), 8, &p, end))
    return 1;
  if (!extra_headers.empty()) {
    // Expects a single header written "name: value". In "content-disposition: attachment" the
    // colon is at 19: the name is the first 20 characters, as the library wants the colon with it,
    // and the value starts at 21, after the space.
    const auto colon = extra_headers.find(':');
    const std::string name = extra_headers.substr(0, colon + 1);
    const std::string value = extra_headers.substr(colon + 2);
    if (lws_->lws_add_http_header_by_name(wsi, reinterpret_cast<const unsigned char*>(name.c_str()),
                                    reinterpret_cast<const unsigned char*>(value.c_str()),
                                    static_cast<int>(value.size()), &p, end))
      return 1;
  }
  if (lws_->lws_finalize_write_http_header(wsi, start, &p, end)) return 1;
  // A kept-alive connection may still have its entry from the request before, so all the HTTP
  // fields are set anew. The body is not sent here: the library calls send_http_body() when the
  // socket can take it.
  auto& c = connections_[wsi];
  if (!c) c = std::make_unique<Connection>();
  c->kind = Connection::kHttp;
  c->body = std::move(body);
  c->sent = 0;
  lws_->lws_callback_on_writable(wsi);
  return 0;
}

int Classroom::send_http_body(lws* wsi) {
  Connection* c = connection_of(wsi);
  if (!c || c->kind != Connection::kHttp) return 0;
  const std::size_t left = c->body.size() - c->sent;
  // One chunk goes out per writable callback. A body of 40000 bytes leaves as 16384, 16384 and
  // 7232, the last marked final. An empty body still makes one final write of 0 bytes, which
  // completes the response.
  const std::size_t n = std::min(left, kHttpChunk);
  std::vector<unsigned char> buffer(LWS_PRE + n);
  std::memcpy(buffer.data() + LWS_PRE, c->body.data() + c->sent, n);
  const bool last = n == left;
  if (lws_->lws_write(wsi, buffer.data() + LWS_PRE, n, last ? LWS_WRITE_HTTP_FINAL : LWS_WRITE_HTTP) <
      static_cast<int>(n))
    return -1;
  c->sent += n;
  if (!last) {
    lws_->lws_callback_on_writable(wsi);
    return 0;
  }
  c->body.clear();
  c->sent = 0;
  // Tells the library that the response is complete, so that the connection can carry another
  // request; a nonzero answer means it has to be closed.
  return lws_->lws_http_transaction_completed(wsi) ? -1 : 0;
}

int Classroom::answer_http(lws* wsi, const char* uri) {
  // The library fills this header only for GET, so other methods have no length here and get 405.
  if (lws_->lws_hdr_total_length(wsi, WSI_TOKEN_GET_URI) <= 0)
    return respond(wsi, 405, "text/plain", "405 Method Not Allowed\n");
  const std::string path = uri ? uri : "";
  const Route route = route_of(path);
  switch (route.kind) {
    case Route::kBadRequest:
      return respond(wsi, 400, "text/plain", "400 Bad Request\n");
    case Route::kPageFile:
    case Route::kTeacherPage: {
      if (route.kind == Route::kTeacherPage && !teacher_token_ok(wsi))
        return respond(wsi, 403, "text/plain", "403 Forbidden\n");
      for (const PageFile& f : page_files()) {
        if (f.name == route.name)
          return respond(wsi, 200, content_type_of(f.name), std::string(f.bytes));
      }
      // Reached only when the page is not among the built-in files; other missing names fall
      // through to 404.
      if (route.name == "index.html" || route.name == "teacher.html")
        return respond(wsi, 200, "text/html; charset=utf-8", kPlaceholderPage);
      break;
    }
    case Route::kTeacherCsv:
      if (!teacher_token_ok(wsi)) return respond(wsi, 403, "text/plain", "403 Forbidden\n");
      return respond(wsi, 200, "text/csv; charset=utf-8", log_.csv(),
                     "content-disposition: attachment; filename=\"results.csv\"");
    case Route::kSessionFile: {
      const auto it = sessions_.find(route.session);
      // An unknown session, a wrong key and a name that was not announced all end in the same 404,
      // so the answer does not tell which it was. A session's files can be fetched only while it
      // is in sessions_.
      if (it == sessions_.end()) break;
      Session& s = *it->second;
      if (!same_secret(url_argument(wsi, "k"), s.key)) break;
      if (std::find(s.files.begin(), s.files.end(), route.name) == s.files.end()) break;
      // The session's process can write in this folder, so the name may stand for something other
      // than a plain file: O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from
      // hanging on a FIFO. The type and size are then asked of the open descriptor, so they belong
      // to the file that is read.
      const int fd =
          ::open((s.folder / route.name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0) break;
      struct stat st;
      std::string bytes;
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
          static_cast<std::size_t>(st.st_size) <= kMaxServedFile) {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        // One read may return less than asked for. If the file has shrunk since its size was
        // taken, the loop ends early and bytes is cut to what came.
        while (got < bytes.size()) {
          const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
          if (n <= 0) break;
          got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
      }
      ::close(fd);
      // The name can go into the header as it is: it equals an entry of s.files, and
      // session_packet() lets a name in only if plain_file_name() accepts it.
      return respond(wsi, 200, content_type_of(route.name), std::move(bytes),
                     "content-disposition: attachment; filename=\"" + route.name + "\"");
    }
    default:
      break;
  }
  return respond(wsi, 404, "text/plain", "404 Not Found\n");
}

// WebSockets -------------------------------------------------------------------------------

int Classroom::filter_socket(lws* wsi) {
  // Runs before the handshake is answered; returning 1 refuses it. A path too long for the buffer
  // makes the copy fail and is refused too. When all checks pass, the Connection is made here with
  // its kind, and established() finds it.
  char uri[kMaxPath + 1];
  if (lws_->lws_hdr_copy(wsi, uri, sizeof uri, WSI_TOKEN_GET_URI) <= 0) return 1;
  const Route route = route_of(uri);
  if (route.kind != Route::kStudentSocket && route.kind != Route::kTeacherSocket) return 1;
  if (route.kind == Route::kTeacherSocket && !teacher_token_ok(wsi)) return 1;
  // Only the page's own origin: the Origin's host and port are those the request was sent to.
  char origin[512];
  char host[512];
  if (lws_->lws_hdr_copy(wsi, origin, sizeof origin, WSI_TOKEN_ORIGIN) <= 0) return 1;
  if (lws_->lws_hdr_copy(wsi, host, sizeof host, WSI_TOKEN_HOST) <= 0) return 1;
  const std::string o = origin;
  const std::string h = host;
  if (o != "http://" + h && o != "https://" + h) return 1;
  auto c = std::make_unique<Connection>();
  c->kind = route.kind == Route::kStudentSocket ? Connection::kStudent : Connection::kTeacher;
  connections_[wsi] = std::move(c);
  return 0;
}

int Classroom::established(lws* wsi) {
  Connection* c = connection_of(wsi);
  if (!c) return -1;
  if (c->kind == Connection::kTeacher) {
    teachers_.insert(wsi);
    // A new teacher's page gets the whole feed at once and does not wait for the first change.
    c->feed_due = true;
    lws_->lws_callback_on_writable(wsi);
    set_timer(wsi, kFeedInterval);
  } else {
    // A page that never names its student is let go after the idle time as well.
    set_timer(wsi, std::chrono::minutes(settings_.idle_minutes));
  }
  return 0;
}

void Classroom::queue_text(Connection& c, lws* wsi, std::string text) {
  c.queued += text.size();
  c.texts.push_back(std::move(text));
  // writeable() passes null, because it is already sending and needs no further callback for this
  // text.
  if (wsi) lws_->lws_callback_on_writable(wsi);
}

// The page gets this last text before its socket closes: the close waits for the queue to empty.
// Call it for each end the page should hear about.
void Classroom::refuse(lws* wsi, Connection& c, std::string text) {
  queue_text(c, wsi, std::move(text));
  c.close_when_sent = true;
}

int Classroom::receive(lws* wsi, Connection& c, void* in, std::size_t len) {
  if (c.close_when_sent) return 0;
  // The size is checked before the bytes are added, so c.message never holds more than
  // kMaxPageMessage.
  if (lws_->lws_frame_is_binary(wsi) || c.message.size() + len > kMaxPageMessage) {
    lws_->lws_close_reason(wsi, LWS_CLOSE_STATUS_POLICY_VIOLATION, nullptr, 0);
    return -1;
  }
  c.message.append(static_cast<const char*>(in), len);
  // The library may deliver a message in pieces; until the last piece of the last fragment is in,
  // it is only collected.
  if (!lws_->lws_is_final_fragment(wsi) || lws_->lws_remaining_packet_payload(wsi) > 0) return 0;
  const std::string text = std::move(c.message);
  c.message.clear();
  const auto now = SteadyClock::now();
  // Counting starts afresh with the first message that comes a second or more after the window
  // opened. Within one window 200 messages pass and the 201st closes the connection.
  if (now - c.window_start >= std::chrono::seconds(1)) {
    c.window_start = now;
    c.window_count = 0;
  }
  if (++c.window_count > kMaxMessagesPerSecond) {
    lws_->lws_close_reason(wsi, LWS_CLOSE_STATUS_POLICY_VIOLATION, nullptr, 0);
    return -1;
  }
  if (c.kind == Connection::kTeacher) return teacher_message(c, text);
  return student_message(wsi, c, text);
}

// A student's connection has two states. Without a session only a name is accepted, which starts
// one; with a session only keys are. Anything else is answered with an error and the connection is
// closed.
int Classroom::student_message(lws* wsi, Connection& c, std::string_view text) {
  const PageMessage m = read_student_message(text);
  if (m.kind == PageMessage::kRefused) {
    refuse(wsi, c, "error " + m.value);
    return 0;
  }
  if (!c.session) {
    if (m.kind != PageMessage::kName) {
      refuse(wsi, c, "error the first message names the student");
      return 0;
    }
    // The result is not needed: on failure start_session() has already queued the refusal.
    start_session(wsi, c, m.value);
    return 0;
  }
  if (m.kind != PageMessage::kKey) {
    refuse(wsi, c, "error the session has its name");
    return 0;
  }
  Session& s = *c.session;
  // Counts as activity even if the process does not take the key, so the idle time measures the
  // student and not the process.
  s.last_key = SteadyClock::now();
  // A session that does not take its keys (hung) loses them rather than holding the server.
  if (s.fd >= 0) send_packet(s.fd, make_packet(PacketKind::kKey, m.value), false);
  return 0;
}

int Classroom::teacher_message(Connection& c, std::string_view text) {
  (void)c;
  const PageMessage m = read_teacher_message(text);
  // Ending a session is the one thing a teacher's page can ask for. An id that is not in sessions_
  // is ignored, as the session may have ended while the message was on its way.
  if (m.kind != PageMessage::kEnd) return 0;
  const auto it = sessions_.find(m.value);
  if (it != sessions_.end()) end_session(*it->second, "teacher");
  return 0;
}

// Sends one message per call, since the library allows one write per writable callback, and asks
// for another call while something is left. Texts go before the screen.
int Classroom::writeable(lws* wsi, Connection& c) {
  // The feed is built only when it can go out next, so many changes in a short time become one
  // feed with the latest state, and feeds do not pile up for a slow page.
  if (c.kind == Connection::kTeacher && c.feed_due && c.texts.empty()) {
    c.feed_due = false;
    queue_text(c, nullptr, feed());
  }
  std::string message;
  lws_write_protocol kind = LWS_WRITE_TEXT;
  if (!c.texts.empty()) {
    message = std::move(c.texts.front());
    c.texts.pop_front();
  } else if (!c.screen.empty()) {
    message = std::move(c.screen);
    c.screen.clear();
    kind = LWS_WRITE_BINARY;
  } else {
    // Everything has been sent, including the text that says why, so the close can happen now.
    if (c.close_when_sent) {
      lws_->lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
      return -1;
    }
    return 0;
  }
  c.queued -= std::min(c.queued, message.size());
  std::vector<unsigned char> buffer(LWS_PRE + message.size());
  std::memcpy(buffer.data() + LWS_PRE, message.data(), message.size());
  if (lws_->lws_write(wsi, buffer.data() + LWS_PRE, message.size(), kind) <
      static_cast<int>(message.size()))
    return -1;
  // close_when_sent is part of the test because the closing itself needs one more call, with
  // nothing left to send.
  if (!c.texts.empty() || !c.screen.empty() || c.close_when_sent || c.feed_due)
    lws_->lws_callback_on_writable(wsi);
  return 0;
}

void Classroom::closed(lws* wsi, Connection& c) {
  if (c.kind == Connection::kTeacher) {
    teachers_.erase(wsi);
    return;
  }
  if (Session* s = c.session) {
    // Both links are cut before the session is ended, so that what the process still sends, and
    // its end, are not directed to a socket that is gone. The Session itself stays until its
    // process is reaped.
    c.session = nullptr;
    s->socket = nullptr;
    end_session(*s, "closed");
  }
}

void Classroom::timer(lws* wsi, Connection& c) {
  if (c.kind == Connection::kTeacher) {
    // Idle times grow without any event to report them, so the feed is sent again at each
    // interval.
    c.feed_due = true;
    lws_->lws_callback_on_writable(wsi);
    set_timer(wsi, kFeedInterval);
    return;
  }
  const auto idle = std::chrono::minutes(settings_.idle_minutes);
  if (!c.session) {
    refuse(wsi, c, "ended idle");
    return;
  }
  // Keys do not move the timer; it is set again for the rest when it fires. With 10 idle minutes
  // and the last key at minute 4, it fires at minute 10, finds 6 minutes passed and is set for 4
  // more. The extra millisecond makes up for rounding down to microseconds, which could fire it
  // just too early.
  const auto since = SteadyClock::now() - c.session->last_key;
  if (since >= idle) {
    end_session(*c.session, "idle");
    return;
  }
  set_timer(wsi, std::chrono::duration_cast<std::chrono::microseconds>(idle - since) +
                     std::chrono::milliseconds(1));
}

// Sessions ---------------------------------------------------------------------------------

bool Classroom::start_session(lws* wsi, Connection& c, const std::string& name) {
  // Sessions that are ending still count until they are erased, since their processes may still be
  // running.
  if (sessions_.size() >= static_cast<std::size_t>(settings_.max_sessions)) {
    refuse(wsi, c, "full");
    return false;
  }
  auto s = std::make_unique<Session>();
  s->id = random_hex(kSessionIdBytes);
  s->key = random_hex(kFileKeyBytes);
  s->name = name;
  s->number = ++started_;
  s->folder = files_root_ / s->id;
  std::error_code ec;
  // Also false when the folder exists already, so two sessions cannot share one.
  if (!fs::create_directory(s->folder, ec)) {
    refuse(wsi, c, "error the session's folder cannot be made");
    return false;
  }
  fs::permissions(s->folder, fs::perms::owner_all, ec);
  std::vector<std::string> args = settings_.session_args;
  args.insert(args.end(), {"--web-session", std::to_string(kSessionSocketFd), "--web-folder",
                           s->folder.string()});
  std::string why;
  const auto process = start_session_process(settings_.program, args, why);
  if (!process) {
    err_ << "zanderfell: " << why << "\n";
    fs::remove_all(s->folder, ec);
    refuse(wsi, c, "error the session cannot start");
    return false;
  }
  s->pid = process->pid;
  s->fd = process->fd;
  lws_sock_file_fd_type fd;
  fd.filefd = process->fd;
  s->pipe = lws_->lws_adopt_descriptor_vhost(vhost_, LWS_ADOPT_RAW_FILE_DESC, fd, "zanderfell", nullptr);
  // The process is killed and waited for right here because the session is not in sessions_ yet,
  // and reap_children() finds processes only there.
  if (!s->pipe) {
    ::kill(s->pid, SIGKILL);
    ::waitpid(s->pid, nullptr, 0);
    fs::remove_all(s->folder, ec);
    refuse(wsi, c, "error the session cannot start");
    return false;
  }
  // This is how callback() gets from the pipe to its Session. The address stays the same when the
  // unique_ptr moves into sessions_ below.
  lws_->lws_set_opaque_user_data(s->pipe, s.get());
  s->socket = wsi;
  s->last_key = SteadyClock::now();
  c.session = s.get();
  set_timer(wsi, std::chrono::minutes(settings_.idle_minutes));
  // std::move() by itself moves nothing: s still owns the Session while s->id is read for the key,
  // and gives it up only in the assignment.
  sessions_[s->id] = std::move(s);
  feed_changed();
  return true;
}

// What the session sent, to its page; false once its end of the socket is closed.
bool Classroom::session_readable(Session& s) {
  std::string packet;
  // Takes every packet that is waiting and not just one; reap_children() relies on this to pass on
  // the last output of a finished process.
  for (;;) {
    const Received got = receive_packet(s.fd, false, packet);
    if (got == Received::kNone) return true;
    if (got == Received::kClosed) {
      // The process is gone or going: lws closes the descriptor, then the session ends.
      if (s.pipe) lws_->lws_set_timeout(s.pipe, PENDING_TIMEOUT_KILLED_BY_PARENT, LWS_TO_KILL_ASYNC);
      return false;
    }
    session_packet(s, packet);
  }
}

// The first byte is the kind and the rest the body, so a packet must have at least one byte. The
// process is not taken at its word: each kind is checked before use. With the tab gone c is null
// and nothing is sent, but files, results and the mode are still recorded.
void Classroom::session_packet(Session& s, const std::string& packet) {
  Connection* c = s.socket ? connection_of(s.socket) : nullptr;
  const std::string_view body = std::string_view(packet).substr(1);
  switch (static_cast<PacketKind>(packet[0])) {
    case PacketKind::kScreen:
      if (c && packet.size() == kScreenFrameSize) {
        // A frame not yet sent is replaced, so a slow page skips frames and does not fall behind.
        // Only the difference is counted: the full size when none was waiting, 0 when one of the
        // same size was.
        c->queued += packet.size() - c->screen.size();
        c->screen = packet;
        lws_->lws_callback_on_writable(s.socket);
      }
      break;
    case PacketKind::kSound:
      if (c && body.find_first_not_of("0123456789: ") == std::string_view::npos)
        queue_text(*c, s.socket, "sound " + std::string(body));
      break;
    case PacketKind::kFile: {
      const std::string name(body);
      if (!plain_file_name(name)) break;
      // A file announced again is listed once, but the page is told each time.
      if (std::find(s.files.begin(), s.files.end(), name) == s.files.end()) s.files.push_back(name);
      if (c)
        queue_text(*c, s.socket, "file " + name + " /files/" + s.id + "/" + name + "?k=" + s.key);
      break;
    }
    case PacketKind::kResult: {
      std::vector<std::string> fields;
      std::string why;
      // The name written to the log is the one given when the session started, whatever the
      // process put in that column.
      if (log_.append(body, s.name, fields, why)) {
        if (fields.size() > 6) s.last = fields[2] + " " + fields[6];
      } else {
        err_ << "zanderfell: the results log: " << why << "\n";
      }
      feed_changed();
      break;
    }
    case PacketKind::kMode:
      // An unchanged mode is ignored, so that it does not make every teacher's page get a new
      // feed.
      if (body.size() <= 32 && body != s.mode) {
        s.mode = body;
        feed_changed();
      }
      break;
    default:
      break;
  }
  // A page that does not read what it is sent is let go.
  if (c && c->queued > kMaxQueuedBytes) {
    // The asynchronous kill closes the socket later from the loop. Closing it here would run
    // closed() while this function and its callers are still using the session.
    lws_->lws_set_timeout(s.socket, PENDING_TIMEOUT_KILLED_BY_PARENT, LWS_TO_KILL_ASYNC);
  }
}

// Only asks the process to go; the Session is erased later, by maybe_finish(). The first reason
// wins: if the teacher ends a session and the tab then closes, the reason stays "teacher". A
// reaped process is left alone, as its pid may have been given to another.
void Classroom::end_session(Session& s, const std::string& reason) {
  if (!s.end_reason.empty() || s.reaped) return;
  s.end_reason = reason;
  ::kill(s.pid, SIGTERM);
  deadlines_.set({Due::kKill, &s}, SteadyClock::now() + kKillGrace);
}

void Classroom::reap_children() {
  // Several children that end close together may raise a single SIGCHLD, so all that are ready are
  // collected. waitpid() gives 0 when the rest still run and -1 when there are none.
  for (;;) {
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid <= 0) return;
    for (auto& [id, s] : sessions_) {
      if (s->pid != pid) continue;
      s->reaped = true;
      s->status = status;
      // Must happen with the reaping: a SIGKILL sent later could hit another process with the same
      // pid.
      deadlines_.cancel({Due::kKill, s.get()});
      // What it sent before it went still goes to the page.
      if (s->fd >= 0) session_readable(*s);
      if (s->pipe) lws_->lws_set_timeout(s->pipe, PENDING_TIMEOUT_KILLED_BY_PARENT, LWS_TO_KILL_ASYNC);
      maybe_finish(*s);
      // maybe_finish() may have erased this entry, so neither s nor the loop's iterator may be
      // used again.
      break;
    }
  }
}

void Classroom::maybe_finish(Session& s) {
  // Called after each half of the end; the first call returns here. Waiting for the pipe as well
  // means that the library no longer holds a pointer to the Session.
  if (!s.reaped || !s.pipe_closed) return;
  std::string reason = s.end_reason;
  // When the server did not end the session, exit status 0 means "quit"; another status or death
  // by a signal means "crash".
  if (reason.empty()) reason = WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0 ? "quit" : "crash";
  if (s.socket) {
    if (Connection* c = connection_of(s.socket)) {
      // From here the connection has no session, but refuse() makes receive() drop further
      // messages, so the page cannot start a second one on it.
      c->session = nullptr;
      refuse(s.socket, *c, "ended " + reason);
    }
  }
  deadlines_.cancel({Due::kKill, &s});
  std::error_code ec;
  if (root_is_temporary_) fs::remove_all(s.folder, ec);
  // Copied because s.id is destroyed with the entry. After the erase s is gone, and callers must
  // not touch it either.
  const std::string id = s.id;
  sessions_.erase(id);
  feed_changed();
}

// Only marks the feed as due; writeable() builds it when the socket can take it.
void Classroom::feed_changed() {
  for (lws* t : teachers_) {
    if (Connection* c = connection_of(t)) {
      c->feed_due = true;
      lws_->lws_callback_on_writable(t);
    }
  }
}

std::string Classroom::feed() const {
  std::vector<const Session*> order;
  for (const auto& [id, s] : sessions_) order.push_back(s.get());
  // The map is ordered by random ids; sorting by start number gives the teacher a list whose order
  // does not jump when a session joins.
  std::sort(order.begin(), order.end(),
            [](const Session* a, const Session* b) { return a->number < b->number; });
  std::vector<SessionSummary> summaries;
  const auto now = SteadyClock::now();
  for (const Session* s : order) {
    summaries.push_back(
        {s->id, s->name, s->mode, s->last,
         static_cast<long>(
             std::chrono::duration_cast<std::chrono::seconds>(now - s->last_key).count())});
  }
  return teacher_feed_json(summaries, log_);
}

}  // namespace

int run_classroom_server(ServeSettings settings, std::ostream& out, std::ostream& err) {
  // Static, because the library's callback and the Classroom keep pointers to the table, which
  // therefore has to stay at one address.
  static const std::optional<LwsCalls> calls = load_lws_calls();
  if (!calls) {
    err << "zanderfell: --serve needs " << kWebSocketsLibrary << " (libwebsockets)\n";
    return kUsageError;
  }
  loaded_lws() = &*calls;
  static const std::optional<EvCalls> ev = load_ev_calls();
  // Without libev the pointer is null and the library's poll() loop is used. Leaving this function
  // destroys room, which closes what is open and kills the processes still running.
  Classroom room(*calls, ev ? &*ev : nullptr, std::move(settings), err);
  return room.run(out);
}

}  // namespace zf
