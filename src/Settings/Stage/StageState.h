#pragma once

class NotchState;

// The island state the stage's miniature Home widgets find as theirs: one for the whole
// program, made on first use in its initial state, that belongs to no island window.
namespace StageState {
NotchState& shared();
}
