// Placeholder for a source folder that has no classes yet.
