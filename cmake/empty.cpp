// Keeps the game library non-empty while folders are still being filled.
