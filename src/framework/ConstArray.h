#pragma once
// TConstArray: an owned copy of a list of tagged values, the parameters of a posted message or
// command.
//
// Every kind that refers to storage is deep-copied into storage owned by the list: both
// zero-terminated strings, the short string, the 8-bit, wide and text strings, and the variant;
// an interface is held by a counted reference. Numbers, characters, booleans, pointers and
// object and class references are copied by value (the objects pointed to are not copied).
//
// From C++ values: int8..int32 and uint8/uint16 -> ckInteger, wider integers -> ckInt64,
// bool -> ckBoolean, char -> ckChar, char16_t -> ckWideChar, float/double -> ckExtended,
// const char* -> ckPChar, const char16_t* -> ckPWideChar, std::string -> ckString (text),
// std::u16string -> ckWideString, void* / nullptr -> ckPointer, TVariant -> ckVariant;
// the other kinds through the named makers (ShortString, AnsiString, Currency, Object,
// Class, Interface).

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "framework/Exceptions.h"
#include "framework/Variant.h"

namespace tunesorter {

enum TConstKind : uint8_t {
  ckInteger,
  ckBoolean,
  ckChar,
  ckExtended,
  ckShortString,
  ckPointer,
  ckPChar,
  ckObject,
  ckClass,
  ckWideChar,
  ckPWideChar,
  ckAnsiString,
  ckCurrency,
  ckVariant,
  ckInterface,
  ckWideString,
  ckInt64,
  ckString,
};

// One tagged value of a TConstArray.
class TConstItem {
 public:
  template <std::integral T>
  requires(!std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, char16_t> &&
           !std::is_same_v<T, char8_t> && !std::is_same_v<T, char32_t> &&
           !std::is_same_v<T, wchar_t>)
      TConstItem(T AValue) {  // NOLINT(google-explicit-constructor)
    if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>))
      Set(ckInteger, static_cast<int32_t>(AValue));
    else
      Set(ckInt64, static_cast<int64_t>(AValue));
  }
  TConstItem(bool AValue) { Set(ckBoolean, AValue); }                                  // NOLINT
  TConstItem(char AValue) { Set(ckChar, AValue); }                                     // NOLINT
  TConstItem(char16_t AValue) { Set(ckWideChar, AValue); }                             // NOLINT
  TConstItem(double AValue) { Set(ckExtended, AValue); }                               // NOLINT
  TConstItem(float AValue) { Set(ckExtended, static_cast<double>(AValue)); }           // NOLINT
  TConstItem(const char* AValue) { Set(ckPChar, std::string(AValue ? AValue : "")); }  // NOLINT
  TConstItem(const char16_t* AValue) {                                                 // NOLINT
    Set(ckPWideChar, std::u16string(AValue ? AValue : u""));
  }
  TConstItem(std::string AValue) { Set(ckString, std::move(AValue)); }         // NOLINT
  TConstItem(std::u16string AValue) { Set(ckWideString, std::move(AValue)); }  // NOLINT
  TConstItem(void* AValue) { Set(ckPointer, AValue); }                         // NOLINT
  template <class P>
  requires(!std::is_same_v<std::remove_cv_t<P>, char> &&
           !std::is_same_v<std::remove_cv_t<P>, char16_t> && !std::is_function_v<P>)
      TConstItem(P* AValue) {  // NOLINT: any other object pointer is a plain pointer
    Set(ckPointer, const_cast<void*>(static_cast<const volatile void*>(AValue)));
  }
  TConstItem(std::nullptr_t) { Set(ckPointer, static_cast<void*>(nullptr)); }  // NOLINT
  TConstItem(TVariant AValue) { Set(ckVariant, std::move(AValue)); }           // NOLINT

  // A short string keeps at most 255 characters.
  static TConstItem ShortString(std::string AValue);
  static TConstItem AnsiString(std::string AValue);
  // Currency: a fixed-point number with four decimals, given in units of 1/10000.
  static TConstItem Currency(int64_t AScaledValue);
  static TConstItem Object(void* AObject);
  static TConstItem Class(const std::type_info& AClass);
  static TConstItem Interface(std::shared_ptr<void> AInterface);

  TConstKind Kind() const { return fKind; }

  int32_t AsInteger() const { return Get<int32_t>(ckInteger); }
  bool AsBoolean() const { return Get<bool>(ckBoolean); }
  char AsChar() const { return Get<char>(ckChar); }
  double AsExtended() const { return Get<double>(ckExtended); }
  const std::string& AsShortString() const { return Get<std::string>(ckShortString); }
  void* AsPointer() const { return Get<void*>(ckPointer); }
  // Points into the list's own copy, valid as long as the list.
  const char* AsPChar() const { return Get<std::string>(ckPChar).c_str(); }
  void* AsObject() const { return Get<void*>(ckObject); }
  const std::type_info* AsClass() const { return Get<const std::type_info*>(ckClass); }
  char16_t AsWideChar() const { return Get<char16_t>(ckWideChar); }
  const char16_t* AsPWideChar() const { return Get<std::u16string>(ckPWideChar).c_str(); }
  const std::string& AsAnsiString() const { return Get<std::string>(ckAnsiString); }
  int64_t AsCurrency() const { return Get<int64_t>(ckCurrency); }
  const TVariant& AsVariant() const { return Get<TVariant>(ckVariant); }
  const std::shared_ptr<void>& AsInterface() const {
    return Get<std::shared_ptr<void>>(ckInterface);
  }
  const std::u16string& AsWideString() const { return Get<std::u16string>(ckWideString); }
  int64_t AsInt64() const { return Get<int64_t>(ckInt64); }
  const std::string& AsString() const { return Get<std::string>(ckString); }

 private:
  TConstItem() = default;
  template <class V>
  void Set(TConstKind AKind, V AValue) {
    fKind = AKind;
    fValue = std::move(AValue);
  }
  template <class V>
  const V& Get(TConstKind AKind) const {
    if (fKind != AKind) throw Exception("TConstArray: the value is of another kind");
    return std::get<V>(fValue);
  }

  TConstKind fKind = ckPointer;
  std::variant<void*, int32_t, bool, char, double, std::string, char16_t, std::u16string, int64_t,
               TVariant, std::shared_ptr<void>, const std::type_info*>
      fValue;
};

class TConstArray {
 public:
  TConstArray() = default;
  TConstArray(std::initializer_list<TConstItem> AItems) : fItems(AItems) {}
  explicit TConstArray(std::vector<TConstItem> AItems) : fItems(std::move(AItems)) {}

  size_t Count() const { return fItems.size(); }
  bool Empty() const { return fItems.empty(); }
  const TConstItem& operator[](size_t AIndex) const { return fItems.at(AIndex); }
  void Add(TConstItem AItem) { fItems.push_back(std::move(AItem)); }
  // Frees every owned copy.
  void Release() { fItems.clear(); }

 private:
  std::vector<TConstItem> fItems;
};

inline TConstItem TConstItem::ShortString(std::string AValue) {
  if (AValue.size() > 255) AValue.resize(255);
  TConstItem item;
  item.Set(ckShortString, std::move(AValue));
  return item;
}

inline TConstItem TConstItem::AnsiString(std::string AValue) {
  TConstItem item;
  item.Set(ckAnsiString, std::move(AValue));
  return item;
}

inline TConstItem TConstItem::Currency(int64_t AScaledValue) {
  TConstItem item;
  item.Set(ckCurrency, AScaledValue);
  return item;
}

inline TConstItem TConstItem::Object(void* AObject) {
  TConstItem item;
  item.Set(ckObject, AObject);
  return item;
}

inline TConstItem TConstItem::Class(const std::type_info& AClass) {
  TConstItem item;
  item.Set(ckClass, &AClass);
  return item;
}

inline TConstItem TConstItem::Interface(std::shared_ptr<void> AInterface) {
  TConstItem item;
  item.Set(ckInterface, std::move(AInterface));
  return item;
}

}  // namespace tunesorter
