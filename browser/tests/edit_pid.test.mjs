// SPDX-License-Identifier: GPL-3.0-or-later
// The editor in headless Chromium on the PID sample.
import { test } from 'node:test';
import { editSession } from './edit_flow.mjs';

test('an editing session on the PID sample writes the file the page showed', async (t) => {
  await editSession(t, 'Beispiel_PID.bin', 'brovik-edit-pid.png');
});
