#pragma once

#include <memory>
#include <string_view>

namespace quillo {

/// Receives the notifications that it has registered for with the notification centre.
class IObserver {
 public:
  virtual ~IObserver() = default;
  virtual void Notify(const char* name, void* argument) { OnNotification(name, argument); }
  /// `name` is the poster's text: compare its contents, not its address.
  virtual void OnNotification(const char* name, void* argument) = 0;
};

}  // namespace quillo

namespace quillo::utils {

/// Delivers named notifications at once, to their observers in the order of registration. It owns neither the
/// observers nor the arguments. Handlers may post, add and remove; a removed observer is never called again, but
/// the removal itself waits for the end of the outermost delivery.
class CNotificationCenter {
 public:
  static CNotificationCenter& GetInstance();

  CNotificationCenter();
  virtual ~CNotificationCenter();

  /// An observer added twice is called twice. Adding one during a delivery cancels its waiting removal, whether
  /// that is from every name or from this one.
  void AddObserver(std::string_view name, IObserver* observer);
  /// Removes it from every name, and forgets that it was allowed or blocked.
  void RemoveObserver(IObserver* observer);
  void RemoveObserver(std::string_view name, IObserver* observer);
  /// For an observer that is being destroyed: takes effect at once, even during a delivery, so that a new observer
  /// at the same address inherits nothing.
  void ForgetObserver(IObserver* observer);
  bool IsRemovalPending(std::string_view name, IObserver* observer) const;

  /// Calls each observer's OnNotification(). A handler's exception ends the delivery and reaches the poster.
  void PostNotification(const char* name, void* argument = nullptr);
  /// The same through Notify().
  void PostNotificationViaNotify(const char* name, void* argument = nullptr);

  bool IsPosting() const { return posting_; }
  /// With posting on, whether the observer is not blocked; with posting off, whether it is allowed.
  bool IsPassed(IObserver* observer) const;
  /// Switch posting on or off, and forget which observers were allowed or blocked.
  void PassAll();
  void BlockAll();
  /// Lets the observer through while posting is off.
  void Allow(IObserver* observer);
  /// Holds the observer back while posting is on.
  void Block(IObserver* observer);

 private:
  class Registry;
  using Handler = void (IObserver::*)(const char*, void*);

  void Deliver(const char* name, void* argument, Handler handler);
  void EndDelivery();

  std::unique_ptr<Registry> registry_;
  int depth_ = 0;
  bool posting_ = true;
};

/// Switches posting off for its lifetime. One inside another does nothing.
class [[nodiscard]] CNotificationBlocker {
 public:
  CNotificationBlocker();
  CNotificationBlocker(const CNotificationBlocker&) = delete;
  CNotificationBlocker& operator=(const CNotificationBlocker&) = delete;
  ~CNotificationBlocker();

 private:
  bool was_posting_;
};

/// Holds the registrations of one observer with the process's centre, and ends them all when it is destroyed.
/// An observer keeps one as a member: `ObserverRegistration registration_{this};`.
class ObserverRegistration {
 public:
  explicit ObserverRegistration(IObserver* observer) : observer_(observer) {}
  ObserverRegistration(IObserver* observer, std::string_view name) : observer_(observer) { Observe(name); }
  ObserverRegistration(const ObserverRegistration&) = delete;
  ObserverRegistration& operator=(const ObserverRegistration&) = delete;
  ~ObserverRegistration() { CNotificationCenter::GetInstance().ForgetObserver(observer_); }

  void Observe(std::string_view name) { CNotificationCenter::GetInstance().AddObserver(name, observer_); }

 private:
  IObserver* observer_;
};

/// Posts through the process's centre.
inline void PostNotification(const char* name, void* argument = nullptr) {
  CNotificationCenter::GetInstance().PostNotification(name, argument);
}

}  // namespace quillo::utils
