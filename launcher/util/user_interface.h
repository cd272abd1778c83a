// user32, loaded only at the moment a launch shows something: importing it
// would load it and its companions into every start (about 25 ms under Wine)
// for the rare launch that needs it.
#ifndef LAUNCHER_UTIL_USER_INTERFACE_H_
#define LAUNCHER_UTIL_USER_INTERFACE_H_

namespace zorvu::launcher {

// The address of the user32 function name; null when the library or the
// function cannot be had.
void* UserInterfaceAddress(const char* name);

// The same as a Function pointer.
template <typename Function>
Function UserInterfaceFunction(const char* name) {
  return reinterpret_cast<Function>(UserInterfaceAddress(name));
}

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_USER_INTERFACE_H_
