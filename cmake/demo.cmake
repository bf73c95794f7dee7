# Demo folder: filled in with the samples (see README).
