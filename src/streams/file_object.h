#pragma once
// The stream family: small capability interfaces joined by virtual inheritance, so a stream that
// is both sized and random-access holds one file_object (one error) and one sized_file.
//
// Streams never throw for input/output failures. They record the failure in `error`, keep the
// first one recorded, and callers test `has_error()` after each operation.

#include <cstdint>

#include "errors/error.h"

namespace Common {

class file_object {
 public:
  file_object() = default;
  file_object(const file_object&) = delete;
  file_object& operator=(const file_object&) = delete;
  virtual ~file_object();

  // Records 0x0004000E (operation not supported) unless an error is already present.
  virtual void mark_unsupported();

  bool has_error() const noexcept { return error.IsError(); }
  // Stores `failure` only while no error is present: the first failure stays.
  void record_error(const Error& failure) noexcept;

  // Empty, or holding code 0, while the stream has not failed.
  Error error;

 protected:
  void record_unsupported(std::uint64_t lineTag) noexcept;
};

class sized_file : public virtual file_object {
 public:
  // Back to the first byte.
  virtual void rewind() = 0;
  // Length in bytes.
  virtual std::uint64_t size() = 0;
};

class raccess_file : public virtual sized_file, public virtual file_object {
 public:
  // Each returns the new position. Positions outside the stream are accepted.
  virtual std::int64_t seek_set(std::int64_t offset) = 0;
  virtual std::int64_t seek_cur(std::int64_t delta) = 0;
  virtual std::int64_t seek_end(std::int64_t delta) = 0;
  // Reserved slot; records "not supported".
  virtual void reserved_raccess_op();

  // Every seekable stream is sized through its seeks; `size` leaves the position unchanged.
  void rewind() override;
  std::uint64_t size() override;
};

class i_file : public virtual file_object {
 public:
  // Delivers up to `count` bytes and stores how many in `*got`; fewer than asked means the end.
  virtual void read(void* buffer, std::uint64_t count, std::uint64_t* got) = 0;
};

class o_file : public virtual file_object {
 public:
  // Stores in `*written` how many of the `count` bytes the stream accepted.
  virtual void write(const void* data, std::uint64_t count, std::uint64_t* written) = 0;
  virtual void flush();
};

class si_file : public i_file, public virtual sized_file {};

class ri_file : public si_file, public virtual raccess_file {
 public:
  // Reserved slot; records "not supported".
  virtual void reserved_input_op();
};

}  // namespace Common
