// The platform layer: see Environment.h.
