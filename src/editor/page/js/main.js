// SPDX-License-Identifier: GPL-3.0-or-later
// The page of `brovik edit`: the services of the opened file in two tables
// (TV and Radio), changed through the server's calls (editor_page.js).
// Names are set as text, never as markup. The run's token comes with the
// page's address; every call carries it.
import { EditorPage } from './editor_page.js';

const token = new URLSearchParams(location.search).get('t') || '';
new EditorPage(document, token).start();
