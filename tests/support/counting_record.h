#pragma once
// An error record of the test's own kind, as a host builds one: it answers from plain members,
// counts every call of each of its seven operations, and can be told to throw from one of them.
// It needs nothing of the library but the shared record header, so both the library's unit
// tests and the hosts of the real DLL use it. The test owns the record: Destroy and Clone only
// count, and a record is never freed through its table.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hollin/error_record.h"

namespace TestSupport {

// The seven operations in table order, then their count.
enum class Operation {
  Destroy,
  Clone,
  GetMessage,
  GetNumber,
  GetNarrow,
  GetWide,
  GetNames,
  kCount
};

// What one parameter answers; an absent text is answered with null.
struct HostParameter {
  std::string name;
  std::optional<Hollin::WideString> wide;
  std::optional<std::string> narrow;
  std::uint64_t number = 0;
};

// The exception a counting record throws when told to.
struct HostFailure : std::runtime_error {
  HostFailure() : std::runtime_error("host operation failed") {}
};

struct CountingRecord {
  Common::ErrorRecord header;
  Hollin::WideString message;
  std::optional<std::string> names;  // null when absent
  std::vector<HostParameter> parameters;
  std::optional<Operation> throwing;
  int calls[static_cast<int>(Operation::kCount)] = {};

  // One reference, held by the test; `reason` is linked without one.
  CountingRecord(std::uint32_t code, std::uint64_t lineTag, Hollin::WideString text = {},
                 CountingRecord* reason = nullptr);
  CountingRecord(const CountingRecord&) = delete;
  CountingRecord& operator=(const CountingRecord&) = delete;

  int Calls(Operation operation) const { return calls[static_cast<int>(operation)]; }
  int AllCalls() const;
};

inline CountingRecord& Counting(const Common::ErrorRecord* record) {
  return *const_cast<CountingRecord*>(reinterpret_cast<const CountingRecord*>(record));
}

namespace CountingDetail {

inline const HostParameter* Find(const Common::ErrorRecord* record, const char* name) {
  for (const HostParameter& parameter : Counting(record).parameters)
    if (parameter.name == name) return &parameter;
  return nullptr;
}

inline void Count(const Common::ErrorRecord* record, Operation operation) {
  CountingRecord& counting = Counting(record);
  ++counting.calls[static_cast<int>(operation)];
  if (counting.throwing == operation) throw HostFailure();
}

inline void Destroy(Common::ErrorRecord* record) { Count(record, Operation::Destroy); }
inline Common::ErrorRecord* Clone(const Common::ErrorRecord* record) {
  Count(record, Operation::Clone);
  return nullptr;
}
inline void GetMessage(const Common::ErrorRecord* record, Hollin::WideString& out) {
  Count(record, Operation::GetMessage);
  out = Counting(record).message;
}
inline std::uint64_t GetNumber(const Common::ErrorRecord* record, const char* name) {
  Count(record, Operation::GetNumber);
  const HostParameter* parameter = Find(record, name);
  return parameter ? parameter->number : 0;
}
inline const char* GetNarrow(const Common::ErrorRecord* record, const char* name) {
  Count(record, Operation::GetNarrow);
  const HostParameter* parameter = Find(record, name);
  return parameter && parameter->narrow ? parameter->narrow->c_str() : nullptr;
}
inline const Hollin::WideChar* GetWide(const Common::ErrorRecord* record, const char* name) {
  Count(record, Operation::GetWide);
  const HostParameter* parameter = Find(record, name);
  return parameter && parameter->wide ? parameter->wide->c_str() : nullptr;
}
inline const char* GetNames(const Common::ErrorRecord* record) {
  Count(record, Operation::GetNames);
  const CountingRecord& counting = Counting(record);
  return counting.names ? counting.names->c_str() : nullptr;
}

}  // namespace CountingDetail

// clang-format off
inline const Common::ErrorKind kCountingKind = {
    &CountingDetail::Destroy,  &CountingDetail::Clone,   &CountingDetail::GetMessage,
    &CountingDetail::GetNumber, &CountingDetail::GetNarrow, &CountingDetail::GetWide,
    &CountingDetail::GetNames};

inline CountingRecord::CountingRecord(std::uint32_t code, std::uint64_t lineTag,
                                      Hollin::WideString text, CountingRecord* reason)
    : header{{1}, code, reason ? &reason->header : nullptr, &kCountingKind, lineTag},
      message(std::move(text)) {}

inline int CountingRecord::AllCalls() const {
  int all = 0;
  for (int count : calls) all += count;
  return all;
}
// clang-format on

// `count` records, record i of code 0x00010001 + i, line tag i + 1 and message "record i",
// each the reason of the one before it and the last one's reason record `loopsBackTo`: a chain
// that a host's mistake made come back on itself.
struct LoopedChain {
  std::vector<std::unique_ptr<CountingRecord>> records;

  LoopedChain(std::size_t count, std::size_t loopsBackTo) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::string message = "record " + std::to_string(i);
      records.push_back(
          std::make_unique<CountingRecord>(static_cast<std::uint32_t>(0x00010001 + i), i + 1,
                                           Hollin::WideString(message.begin(), message.end())));
    }
    for (std::size_t i = 0; i + 1 < count; ++i) records[i]->header.reason = &records[i + 1]->header;
    records.back()->header.reason = &records[loopsBackTo]->header;
  }
  Common::ErrorRecord& first() { return records.front()->header; }
};

}  // namespace TestSupport
