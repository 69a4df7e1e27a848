/*
 * Builds, extends and copies the variant bag, and sends every reader through one check that raises
 * an error naming that reader.
 */
#include "framework/Params.h"

#include "framework/Exceptions.h"

namespace tunesorter {
namespace {

[[noreturn]] void Fail(const char* AReader, const char* AWhat) {
  throw Exception(std::string("TParams.") + AReader + ": " + AWhat);
}

}  // namespace

TParams::TParams(TVars AVars) {
  // An empty list is refused, so a bag made this way always holds at least one value.
  if (AVars.empty()) Fail("Create", "AVars is empty");
  FParams = std::move(AVars);
}

void TParams::Clear() {
  FParams.clear();
}

void TParams::Add(const TVariant& AValue) {
  FParams.push_back(AValue);
}

void TParams::Add(void* AValue) {
  FParams.push_back(TVariant::Pointer(AValue, varPointer));
}

void TParams::AddAsPointer(void* AValue) {
  // Stored as varPointerByRef, so GetAsPointer, which expects varPointer, rejects it with "Type
  // mismatch".
  FParams.push_back(TVariant::Pointer(AValue, varPointerByRef));
}

void TParams::CopyFrom(const TParams* AParamsObj) {
  if (!AParamsObj) Fail("CopyFrom", "AParamsObj is nil");
  // Copying from itself or from an empty bag leaves the current values as they are.
  if (AParamsObj == this || AParamsObj->FParams.empty()) return;
  FParams = AParamsObj->FParams;
}

const TVariant& TParams::Checked(const char* AReader, uint16_t AIndex, uint16_t AVType) const {
  // An empty bag reports "Params property is empty" even for index 0, before any range test.
  if (FParams.empty()) Fail(AReader, "Params property is empty");
  if (AIndex >= FParams.size()) Fail(AReader, "Index out of range");
  const TVariant& value = FParams[AIndex];
  // varEmpty skips the type test, so GetAsVariant and GetTypeOfVar accept a value of any type.
  if (AVType != varEmpty && value.VType() != AVType) Fail(AReader, "Type mismatch");
  return value;
}

int32_t TParams::GetAsInteger(uint16_t AIndex) const {
  // A value coded varInt64 fails here with "Type mismatch" even when it would fit in 32 bits.
  return static_cast<int32_t>(Checked("GetAsInteger", AIndex, varInteger).AsInt64());
}

uint8_t TParams::GetAsByte(uint16_t AIndex) const {
  return static_cast<uint8_t>(Checked("GetAsByte", AIndex, varByte).AsInt64());
}

int64_t TParams::GetAsInt64(uint16_t AIndex) const {
  return Checked("GetAsInt64", AIndex, varInt64).AsInt64();
}

bool TParams::GetAsBoolean(uint16_t AIndex) const {
  return Checked("GetAsBoolean", AIndex, varBoolean).AsBoolean();
}

void* TParams::GetAsPointer(uint16_t AIndex) const {
  return Checked("GetAsPointer", AIndex, varPointer).AsPointer();
}

std::string TParams::GetAsString(uint16_t AIndex) const {
  return Checked("GetAsString", AIndex, varUString).AsString();
}

// GetAsTime and GetAsDate both expect varDouble, while GetAsDateTime expects varDate.
double TParams::GetAsTime(uint16_t AIndex) const {
  return Checked("GetAsTime", AIndex, varDouble).AsDouble();
}

double TParams::GetAsDate(uint16_t AIndex) const {
  return Checked("GetAsDate", AIndex, varDouble).AsDouble();
}

double TParams::GetAsDateTime(uint16_t AIndex) const {
  return Checked("GetAsDateTime", AIndex, varDate).AsDouble();
}

TVariant TParams::GetAsVariant(uint16_t AIndex) const {
  return Checked("GetAsVariant", AIndex, varEmpty);
}

uint16_t TParams::GetTypeOfVar(uint16_t AIndex) const {
  return Checked("GetTypeOfVar", AIndex, varEmpty).VType();
}

}  // namespace tunesorter
