// A callable passed for the length of a call, not kept: a pointer to it and
// to a function that calls it. Unlike std::function it copies nothing and
// makes no manager per callable, which every copy of the launcher pays for.
#ifndef LAUNCHER_FUNCTION_REF_H_
#define LAUNCHER_FUNCTION_REF_H_

#include <memory>
#include <type_traits>
#include <utility>

namespace zorvu {

template <typename Signature>
class FunctionRef;

template <typename Result, typename... Args>
class FunctionRef<Result(Args...)> {
 public:
  // The callable must outlive every call through this reference.
  template <typename Callable,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, FunctionRef>>>
  FunctionRef(Callable&& callable)  // NOLINT: converts like std::function
      : target_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        call_(&Call<std::remove_reference_t<Callable>>) {}

  Result operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

 private:
  template <typename Callable>
  static Result Call(void* target, Args... args) {
    return (*static_cast<Callable*>(target))(std::forward<Args>(args)...);
  }

  void* target_;
  Result (*call_)(void*, Args...);
};

}  // namespace zorvu

#endif  // LAUNCHER_FUNCTION_REF_H_
