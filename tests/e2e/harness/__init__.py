"""Pieces of the end-to-end harness: an X display, a Wine prefix, the helper
program, the program under test and the files it writes."""
