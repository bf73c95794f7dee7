// SPDX-License-Identifier: GPL-3.0-or-later
// Which format a source file is, as `brovik check` recognises it: the
// recognition of formats/recognition.h over the file's first bytes and its
// size, and for a dbox list candidate the record test of
// formats/dbox_records.h over the whole file.
#pragma once

#include <optional>
#include <string>

#include "formats/dbox_records.h"
#include "formats/recognition.h"
#include "io/byte_stream.h"

namespace brovik {

// The open stream, read from its first byte and set back to it
// (ByteStream::rewind); FileKind::unknown when it cannot be read.
FileKind recognise_stream(ByteStream& in);

// The record test over the open stream's whole records, read from its
// first byte and set back to it; nullopt when it cannot be read.
std::optional<dbox::RecordVerdict> dbox_record_verdict(ByteStream& in);

// The file of this name; FileKind::unknown when it cannot be opened.
FileKind recognise_file(const std::string& name);

}  // namespace brovik
