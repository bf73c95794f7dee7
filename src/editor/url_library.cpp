// SPDX-License-Identifier: GPL-3.0-or-later
// Boost.URL as Debian ships it comes without its compiled library: its
// sources, compiled here once for the server (http_server.cpp), which
// reads the request's address with it.
#include <boost/url/src.hpp>
