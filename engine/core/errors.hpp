#pragma once
// The engine's one error hierarchy. Frame-loop callbacks catch `Error` (and any
// std::exception), log it with its context object and carry on.
#include <stdexcept>
#include <string>

namespace ck {

class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    // The kind shown in the log, e.g. "MissingReferenceError".
    virtual const char* Kind() const noexcept { return "Error"; }
};

#define CK_DECLARE_ERROR(Name, Base)                                 \
    class Name : public Base {                                       \
      public:                                                        \
        explicit Name(const std::string& message) : Base(message) {} \
        const char* Kind() const noexcept override { return #Name; } \
    }

// Using an unset or dead Ref<T>.
CK_DECLARE_ERROR(MissingReferenceError, Error);
CK_DECLARE_ERROR(ArgumentError, Error);
CK_DECLARE_ERROR(ArgumentOutOfRangeError, ArgumentError);
CK_DECLARE_ERROR(IndexOutOfRangeError, Error);
CK_DECLARE_ERROR(InvalidCastError, Error);
CK_DECLARE_ERROR(FormatError, Error);
// Failed operations on the platform (files, stores, devices).
CK_DECLARE_ERROR(IoError, Error);
// Illegal state for the requested operation.
CK_DECLARE_ERROR(InvalidOperationError, Error);

}  // namespace ck
