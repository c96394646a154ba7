// Placeholder until the tests of this file are written.
