// SPDX-License-Identifier: GPL-3.0-or-later
// Which format a source file is, as `brovik check` recognises it: the
// recognition of formats/recognition.h over the file's first bytes and its
// size, and for a dbox list candidate the type byte of every record.
#pragma once

#include <string>

#include "formats/recognition.h"
#include "io/byte_stream.h"

namespace brovik {

// The open stream, read from its first byte and set back to it
// (ByteStream::rewind); FileKind::unknown when it cannot be read.
FileKind recognise_stream(ByteStream& in);

// The file of this name; FileKind::unknown when it cannot be opened.
FileKind recognise_file(const std::string& name);

}  // namespace brovik
