/*
 * Keeps scheduled reminders until their time comes and hands the due ones to a poster, whose
 * answer arrives through a later Poll. In the libnotify poster, Post queues a job under a mutex, a
 * worker thread shows it and queues an answer, and Poll runs the callback on its caller's thread.
 * DesktopNotifications::Poll drives both the schedule and the answers, so it must be called
 * regularly. The first failed answer clears reachable_, after which due reminders are dropped
 * instead of posted.
 */
#include "platform/services/DesktopNotifications.h"

#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/SharedLibrary.h"

#include <libnotify/notify.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace hs {

namespace {

// libnotify, with GLib and D-Bus behind it, is opened by the first reminder that falls due; the
// GLib functions come through libnotify's handle, which reaches the libraries it stands on.
// clang-format off
#define HS_NOTIFY_FUNCTIONS(F)                                                                    \
  F(notify_, init) F(notify_, uninit) F(notify_, get_server_info) F(notify_, notification_new) \
  F(notify_, notification_show) F(g_, free) F(g_, error_free) F(g_, object_unref)
// clang-format on

struct NotifyApi {
  // The one list expands twice, for the members and for Bind, so a new function is added there
  // once.
  HS_NOTIFY_FUNCTIONS(HS_LIBRARY_FUNCTION)
  static void Bind(NotifyApi& api, SymbolBinder& binder) { HS_NOTIFY_FUNCTIONS(HS_BIND_LIBRARY_FUNCTION) }
};

LazyLibrary<NotifyApi>& Notify() {
  // Never destroyed: back ends shut down from static destructors may still ask for it.
  static auto* library = new LazyLibrary<NotifyApi>("libnotify", {"libnotify.so.4"});
  return *library;
}

class LibnotifyPoster final : public NotificationPoster {
 public:
  explicit LibnotifyPoster(std::string appName) : appName_(std::move(appName)) {}
  ~LibnotifyPoster() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    // The join must come before api_ and initialised_ are read, since the worker writes them
    // without the lock. Jobs still queued are dropped, but a Show already running is waited for.
    if (worker_.joinable()) worker_.join();
    if (initialised_) api_->uninit();
  }

  void Post(const LocalNotification& n, std::function<void(bool, const std::string&)> done) override {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back({n, std::move(done)});
    }
    // The worker starts with the first reminder, so a run that never posts opens no bus.
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    wake_.notify_one();
  }

  void Poll() override {
    std::deque<Answer> answers;
    {
      // Answers are taken out under the lock and run after it, so a callback may call Post without
      // deadlock.
      std::lock_guard lock(mutex_);
      answers.swap(answers_);
    }
    for (auto& a : answers) {
      if (a.done) a.done(a.ok, a.why);
    }
  }

 private:
  struct Job {
    LocalNotification notification;
    std::function<void(bool, const std::string&)> done;
  };
  struct Answer {
    bool ok = false;
    std::string why;
    std::function<void(bool, const std::string&)> done;
  };

  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      std::string why;
      // Runs without the lock, so a slow bus blocks neither Post nor Poll.
      const bool ok = Show(job.notification, why);
      std::lock_guard lock(mutex_);
      answers_.push_back({ok, why, std::move(job.done)});
    }
  }

  // On the worker thread only.
  bool Show(const LocalNotification& n, std::string& why) {
    if (!api_) {
      api_ = Notify().Get();
      if (!api_) {
        why = Notify().error();
        return false;
      }
    }
    if (!initialised_) {
      if (!api_->init(appName_.c_str())) {
        why = "libnotify could not start";
        return false;
      }
      // Set only after init succeeds, so the destructor calls uninit only for a library that was
      // started.
      initialised_ = true;
    }
    char* name = nullptr;
    char* vendor = nullptr;
    char* version = nullptr;
    char* protocolVersion = nullptr;
    // Used to find out whether a service answers; the four strings belong to the caller and are
    // freed unread.
    if (!api_->get_server_info(&name, &vendor, &version, &protocolVersion)) {
      why = "no notification service on the session bus";
      return false;
    }
    api_->free(name);
    api_->free(vendor);
    api_->free(version);
    api_->free(protocolVersion);
    NotifyNotification* shown = api_->notification_new(n.title.c_str(), n.text.c_str(), "heartstrings");
    GError* error = nullptr;
    const bool ok = api_->notification_show(shown, &error);
    if (!ok) why = error && error->message ? error->message : "the notification service refused the reminder";
    if (error) api_->error_free(error);
    api_->object_unref(shown);  // a NotifyNotification is a GObject
    return ok;
  }

  std::string appName_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::deque<Answer> answers_;
  bool stopping_ = false;
  const NotifyApi* api_ = nullptr;  // worker thread only (and the destructor, after the join)
  bool initialised_ = false;        // likewise
  std::thread worker_;
};

class SilentPoster final : public NotificationPoster {
 public:
  void Post(const LocalNotification&, std::function<void(bool, const std::string&)> done) override {
    answers_.push_back(std::move(done));
  }
  void Poll() override {
    // Taken out first, so a Post made by a callback waits for the next Poll instead of growing the
    // list being walked.
    auto due = std::move(answers_);
    answers_.clear();
    for (auto& a : due) {
      if (a) a(true, {});
    }
  }

 private:
  std::vector<std::function<void(bool, const std::string&)>> answers_;
};

}  // namespace

std::unique_ptr<NotificationPoster> CreateSilentPoster() { return std::make_unique<SilentPoster>(); }

std::unique_ptr<NotificationPoster> CreateLibnotifyPoster(const std::string& appName) {
  return std::make_unique<LibnotifyPoster>(appName);
}

LazyLibraryBase& NotifyLibrary() { return Notify(); }

DesktopNotifications::DesktopNotifications(std::unique_ptr<NotificationPoster> poster) : poster_(std::move(poster)) {}

DesktopNotifications::~DesktopNotifications() = default;

void DesktopNotifications::Schedule(const LocalNotification& n) {
  pending_.push_back({n, DateTime::Now().AddSeconds(n.fireInSeconds)});
}

// Reminders already handed to the poster are not recalled.
void DesktopNotifications::CancelAll() { pending_.clear(); }

void DesktopNotifications::Poll() {
  // Earlier answers come first, so a failure among them already stops the reminders that fall due
  // in this pass.
  poster_->Poll();
  if (pending_.empty()) return;
  const DateTime now = DateTime::Now();
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // Due minus now: a reminder set for 60 seconds gives 1 after 59 seconds and waits, then 0
    // after 60 and is taken.
    if (it->due.SecondsSince(now) <= 0.0) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : due) {
    if (!reachable_) continue;  // said once already; nothing more to say
    const LocalNotification n = p.notification;
    // Capturing this relies on the poster being owned here and running its callbacks from Poll; n
    // is copied because due ends with this call.
    poster_->Post(n, [this, n](bool ok, const std::string& why) {
      if (ok) {
        EventLog::Emit("reminder", {{"state", "posted"}, {"id", n.id}, {"title", n.title}});
      } else if (reachable_) {
        // Several reminders can be in flight when the service fails. Only the first failure is
        // logged, and nothing here sets the flag back.
        reachable_ = false;
        LogError("NOTIFY", Cat("reminders cannot be shown: ", why));
      }
    });
  }
}

}  // namespace hs
