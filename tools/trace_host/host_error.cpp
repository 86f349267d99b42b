#include "host_error.h"

#include <new>
#include <string>

namespace TraceHost {
namespace {

struct HostRecord {
  Common::ErrorRecord header;
  ScriptedError scripted;
  std::string names;  // the parameter names joined by commas
};

const HostRecord& Of(const Common::ErrorRecord* record) {
  return *reinterpret_cast<const HostRecord*>(record);
}

const ErrorParameter* Find(const Common::ErrorRecord* record, const char* name,
                           ErrorParameter::Type type) {
  for (const ErrorParameter& parameter : Of(record).scripted.parameters) {
    if (parameter.name == name) return parameter.type == type ? &parameter : nullptr;
  }
  return nullptr;
}

void Destroy(Common::ErrorRecord* record) { delete reinterpret_cast<HostRecord*>(record); }

Common::ErrorRecord* Clone(const Common::ErrorRecord* record);

void Message(const Common::ErrorRecord* record, Hollin::WideString& out) {
  out = Of(record).scripted.message;
}

std::uint64_t Number(const Common::ErrorRecord* record, const char* name) {
  const ErrorParameter* parameter = Find(record, name, ErrorParameter::Type::Number);
  return parameter ? parameter->number : 0;
}

const char* Narrow(const Common::ErrorRecord* record, const char* name) {
  const ErrorParameter* parameter = Find(record, name, ErrorParameter::Type::Narrow);
  return parameter ? parameter->narrow.c_str() : nullptr;
}

const Hollin::WideChar* Wide(const Common::ErrorRecord* record, const char* name) {
  const ErrorParameter* parameter = Find(record, name, ErrorParameter::Type::Wide);
  return parameter ? parameter->wide.c_str() : nullptr;
}

const char* Names(const Common::ErrorRecord* record) { return Of(record).names.c_str(); }

const Common::ErrorKind kHostKind = {&Destroy, &Clone, {&Message}, &Number, &Narrow, &Wide, &Names};

// A record with `refCount` references and no reason; null when memory is short.
HostRecord* NewRecord(const ScriptedError& scripted, std::uint32_t refCount) {
  auto* record = new (std::nothrow)
      HostRecord{{{refCount}, scripted.code, nullptr, &kHostKind, scripted.lineTag}, scripted, {}};
  if (!record) return nullptr;
  for (const ErrorParameter& parameter : scripted.parameters) {
    if (!record->names.empty()) record->names += ',';
    record->names += parameter.name;
  }
  return record;
}

Common::ErrorRecord* Clone(const Common::ErrorRecord* record) {
  HostRecord* copy = NewRecord(Of(record).scripted, 1);
  return copy ? &copy->header : nullptr;
}

}  // namespace

Common::Error MakeHostError(const std::vector<ScriptedError>& chain) {
  // Innermost first, the chain built so far always held by `error`, so that a failed
  // allocation releases what was made. Each new record takes over a reference to the chain for
  // its reason link.
  Common::Error error;
  for (auto scripted = chain.rbegin(); scripted != chain.rend(); ++scripted) {
    HostRecord* record = NewRecord(*scripted, 1);
    if (!record) throw std::bad_alloc();
    record->header.reason = error.Record();
    if (error.Record()) error.Record()->refCount.fetch_add(1);
    error = Common::Error::Adopt(&record->header);
  }
  return error;
}

}  // namespace TraceHost
