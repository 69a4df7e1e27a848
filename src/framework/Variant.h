#pragma once
// TVariant: a value with a 16-bit type code, the element of a parameter bag.
//
// The codes follow the usual variant numbering: 0 empty, 1 null, 2 16-bit integer, 3 32-bit
// integer, 4 32-bit float, 5 64-bit float, 7 date-time (days since 30 December 1899, fraction
// = time of day), 11 boolean, 16 8-bit signed, 17 8-bit unsigned, 18 16-bit unsigned,
// 19 32-bit unsigned, 20 64-bit signed, 21 64-bit unsigned, 258 text string, 16384 and 16397
// untyped pointers. A value is held by copy; a pointer is held as a plain reference.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace tunesorter {

constexpr uint16_t varEmpty = 0;
constexpr uint16_t varNull = 1;
constexpr uint16_t varSmallint = 2;
constexpr uint16_t varInteger = 3;
constexpr uint16_t varSingle = 4;
constexpr uint16_t varDouble = 5;
constexpr uint16_t varDate = 7;
constexpr uint16_t varBoolean = 11;
constexpr uint16_t varShortInt = 16;
constexpr uint16_t varByte = 17;
constexpr uint16_t varWord = 18;
constexpr uint16_t varLongWord = 19;
constexpr uint16_t varInt64 = 20;
constexpr uint16_t varUInt64 = 21;
constexpr uint16_t varUString = 258;
constexpr uint16_t varPointer = 16384;       // the pointer form of TParams::Add
constexpr uint16_t varPointerByRef = 16397;  // a pointer stored by TParams::AddAsPointer

class TVariant {
 public:
  TVariant() = default;

  // Integers and floating-point numbers take the code of their C++ type.
  template <class T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, char8_t> &&
           !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> &&
           !std::is_same_v<T, wchar_t>)
      TVariant(T AValue) {  // NOLINT(google-explicit-constructor): values convert like variants
    if constexpr (std::is_same_v<T, bool>) {
      Set(varBoolean, AValue);
    } else if constexpr (std::is_floating_point_v<T>) {
      Set(sizeof(T) == 4 ? varSingle : varDouble, static_cast<double>(AValue));
    } else if constexpr (std::is_signed_v<T>) {
      constexpr uint16_t code = sizeof(T) == 1   ? varShortInt
                                : sizeof(T) == 2 ? varSmallint
                                : sizeof(T) == 4 ? varInteger
                                                 : varInt64;
      Set(code, static_cast<int64_t>(AValue));
    } else {
      constexpr uint16_t code = sizeof(T) == 1   ? varByte
                                : sizeof(T) == 2 ? varWord
                                : sizeof(T) == 4 ? varLongWord
                                                 : varUInt64;
      if constexpr (sizeof(T) == 8)
        Set(code, static_cast<uint64_t>(AValue));
      else
        Set(code, static_cast<int64_t>(AValue));
    }
  }
  TVariant(std::string AValue) { Set(varUString, std::move(AValue)); }                  // NOLINT
  TVariant(const char* AValue) { Set(varUString, std::string(AValue ? AValue : "")); }  // NOLINT
  TVariant(std::string_view AValue) { Set(varUString, std::string(AValue)); }           // NOLINT

  static TVariant Null() {
    TVariant v;
    v.fVType = varNull;
    return v;
  }
  static TVariant DateTime(double AValue) {
    TVariant v;
    v.Set(varDate, AValue);
    return v;
  }
  static TVariant Pointer(void* AValue, uint16_t AVType = varPointer) {
    TVariant v;
    v.Set(AVType, AValue);
    return v;
  }

  uint16_t VType() const { return fVType; }
  bool IsEmpty() const { return fVType == varEmpty; }

  // Readers; each converts what it can and yields 0 / empty otherwise.
  int64_t AsInt64() const {
    if (auto p = std::get_if<int64_t>(&fValue)) return *p;
    if (auto p = std::get_if<uint64_t>(&fValue)) return static_cast<int64_t>(*p);
    if (auto p = std::get_if<double>(&fValue)) return static_cast<int64_t>(*p);
    if (auto p = std::get_if<bool>(&fValue)) return *p ? -1 : 0;
    return 0;
  }
  double AsDouble() const {
    if (auto p = std::get_if<double>(&fValue)) return *p;
    if (auto p = std::get_if<uint64_t>(&fValue)) return static_cast<double>(*p);
    return static_cast<double>(AsInt64());
  }
  bool AsBoolean() const {
    if (auto p = std::get_if<bool>(&fValue)) return *p;
    if (auto p = std::get_if<double>(&fValue)) return *p != 0;
    if (auto p = std::get_if<uint64_t>(&fValue)) return *p != 0;
    return AsInt64() != 0;
  }
  std::string AsString() const {
    if (auto p = std::get_if<std::string>(&fValue)) return *p;
    return {};
  }
  void* AsPointer() const {
    if (auto p = std::get_if<void*>(&fValue)) return *p;
    return nullptr;
  }

  bool operator==(const TVariant& AOther) const = default;

 private:
  template <class V>
  void Set(uint16_t AVType, V AValue) {
    fVType = AVType;
    fValue = std::move(AValue);
  }

  uint16_t fVType = varEmpty;
  std::variant<std::monostate, int64_t, uint64_t, double, bool, std::string, void*> fValue;
};

}  // namespace tunesorter
