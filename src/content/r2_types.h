#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <type_traits>
#include <vector>

#include "base/signal.h"

namespace spider::content {

// A loaded result of any type; the typed request checks it against what was asked for.
using R2_Object = std::any;
// A list of results, as a content package answers "all assets of a type".
using R2_ObjectList = std::vector<std::any>;
using R2_Bytes = std::vector<uint8_t>;

// Real time in seconds since start-up; tests replace the source to step time by hand.
class R2_Clock {
 public:
  static double Now();
  static void SetSource(std::function<double()> source);  // empty restores the steady clock
};

// The requested result type: identity, short name and, for lists, the element type.
struct R2_Type {
  std::type_index id = typeid(void);
  std::string name;
  bool isArray = false;  // a list type other than bytes
  std::type_index element = typeid(void);

  bool operator==(const R2_Type& other) const { return id == other.id; }
  template <class T>
  bool Is() const { return id == typeid(T); }
};

template <class T>
struct R2_IsList : std::false_type {};
template <class E>
struct R2_IsList<std::vector<E>> : std::bool_constant<!std::is_same_v<E, uint8_t>> {
  using Element = E;
};

std::string R2_TypeName(std::type_index id);

template <class T>
R2_Type R2_TypeOf() {
  R2_Type t;
  t.id = typeid(T);
  t.name = R2_TypeName(t.id);
  if constexpr (R2_IsList<T>::value) {
    t.isArray = true;
    t.element = typeid(typename R2_IsList<T>::Element);
  }
  return t;
}

// A signal whose listeners are shared handles compared by identity, so one callback registered
// twice runs once. Adding and removing during an invoke follow the rule of Signal.
template <class... Args>
class R2_Event {
 public:
  using Fn = std::function<void(Args...)>;
  using Handle = std::shared_ptr<Fn>;

  static Handle Make(Fn fn) { return std::make_shared<Fn>(std::move(fn)); }
  void Add(const Handle& h) {
    if (!h || !*h) return;
    entries_.push_back({h, signal_.Connect([h](Args... args) { (*h)(args...); })});
  }
  Handle Add(Fn fn) {
    auto h = Make(std::move(fn));
    Add(h);
    return h;
  }
  void Remove(const Handle& h) {
    std::erase_if(entries_, [&h](Entry& e) {
      if (e.handle != h) return false;
      e.connection.Disconnect();
      return true;
    });
  }
  void Set(const Handle& h) {
    Remove(h);
    Add(h);
  }
  void Clear() {
    signal_.DisconnectAll();
    entries_.clear();
  }
  size_t Count() const { return entries_.size(); }
  void Invoke(Args... args) const { signal_.Raise(args...); }

 private:
  struct Entry {
    Handle handle;
    Connection connection;
  };
  std::vector<Entry> entries_;
  Signal<Args...> signal_;
};

enum class R2_ProcessStatus : int32_t {
  Idle = 0, Validate = 1, Start = 2, Download = 3, Dependency = 4, Wait4Retry = 5, Error = 6, Cancel = 7, Complete = 8,
};
const char* ToString(R2_ProcessStatus s);

enum R2_AssetLocation : int32_t {
  Unknown = 0,
  Resources = 1,
  PackagedFiles = 2,
  Web = 4,
  AssetBundle = 8,
  Local = 32,
  WebCache = 36,
  Updatable_Resources = 37,
  Updatable_PackagedFiles = 38,
};
std::string ToString(R2_AssetLocation l);

enum class R2_LogStatus : int32_t { QUEUE = 0, START = 1, COMPLETE = 2, ERROR = 3 };
enum class R2_LogLocation : int32_t { None = 0, Resources = 1, PackagedFiles = 2, Local = 3, Web = 4, AssetBundle = 5 };
enum class R2_GlobalId : int32_t { None = 0, NotFound = 1, Invalid = 2, Valid = 3 };

const char* ToString(R2_LogStatus s);
const char* ToString(R2_LogLocation l);

}  // namespace spider::content
