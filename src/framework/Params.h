#pragma once
// TParams: a small ordered list of variant values with typed access by index.
//
// Every read checks, in this order, that the bag is not empty, that the index is in range and
// (for the typed readers) that the value carries the reader's type code, and raises Exception
// with "TParams.<reader>: ..." otherwise. The bag has no lock of its own: its owner serialises
// access (TThreadExt does).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/Variant.h"

namespace tunesorter {

using TVars = std::vector<TVariant>;

class TParams {
 public:
  TParams() = default;
  // A bag holding copies of AVars in order; an empty list raises "TParams.Create: AVars is empty".
  explicit TParams(TVars AVars);
  TParams(std::initializer_list<TVariant> AVars) : TParams(TVars(AVars)) {}
  virtual ~TParams() = default;
  TParams(const TParams&) = default;
  TParams& operator=(const TParams&) = default;

  uint16_t Length() const { return static_cast<uint16_t>(FParams.size()); }
  uint16_t Count() const { return Length(); }
  const TVars& Params() const { return FParams; }

  virtual void Clear();
  virtual void Add(const TVariant& AValue);
  // The pointer form: stored with type code 16384, read back with AsPointer.
  virtual void Add(void* AValue);
  // Numbers go to the variant form with the code of their type (a literal 0 is a number).
  template <class T>
  requires std::is_arithmetic_v<T>
  void Add(T AValue) { Add(TVariant(AValue)); }
  // Stored with type code 16397: readable only with AsVariant and TypeOfVar.
  void AddAsPointer(void* AValue);
  // Replaces the values by copies of those of AParamsObj unless that bag is empty.
  // Raises "TParams.CopyFrom: AParamsObj is nil" for a null source.
  virtual void CopyFrom(const TParams* AParamsObj);

  int32_t AsInteger(uint16_t AIndex) const { return GetAsInteger(AIndex); }
  uint8_t AsByte(uint16_t AIndex) const { return GetAsByte(AIndex); }
  int64_t AsInt64(uint16_t AIndex) const { return GetAsInt64(AIndex); }
  bool AsBoolean(uint16_t AIndex) const { return GetAsBoolean(AIndex); }
  void* AsPointer(uint16_t AIndex) const { return GetAsPointer(AIndex); }
  std::string AsString(uint16_t AIndex) const { return GetAsString(AIndex); }
  double AsTime(uint16_t AIndex) const { return GetAsTime(AIndex); }
  double AsDate(uint16_t AIndex) const { return GetAsDate(AIndex); }
  double AsDateTime(uint16_t AIndex) const { return GetAsDateTime(AIndex); }
  TVariant AsVariant(uint16_t AIndex) const { return GetAsVariant(AIndex); }
  uint16_t TypeOfVar(uint16_t AIndex) const { return GetTypeOfVar(AIndex); }

  int32_t GetAsInteger(uint16_t AIndex) const;
  uint8_t GetAsByte(uint16_t AIndex) const;
  int64_t GetAsInt64(uint16_t AIndex) const;
  bool GetAsBoolean(uint16_t AIndex) const;
  void* GetAsPointer(uint16_t AIndex) const;
  std::string GetAsString(uint16_t AIndex) const;
  double GetAsTime(uint16_t AIndex) const;
  double GetAsDate(uint16_t AIndex) const;
  double GetAsDateTime(uint16_t AIndex) const;
  TVariant GetAsVariant(uint16_t AIndex) const;
  uint16_t GetTypeOfVar(uint16_t AIndex) const;

 private:
  // Runs the three checks for the reader AReader; AVType 0 skips the type test.
  const TVariant& Checked(const char* AReader, uint16_t AIndex, uint16_t AVType) const;

  TVars FParams;
};

}  // namespace tunesorter
