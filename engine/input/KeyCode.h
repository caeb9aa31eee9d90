#pragma once
// Key codes delivered to keyboard listeners. BACK (6) is the system back key; on desktop the
// Escape key and the mouse's back button produce it.
namespace engine {

enum class KeyCode : int {
    NONE = 0,
    PAUSE = 1,
    PRINT = 2,
    HOME = 3,
    END = 4,
    MENU = 5,
    BACK = 6,
    TAB = 7,
    ENTER = 8,
    SPACE = 9,
    BACKSPACE = 10,
    DELETE_KEY = 11,
    LEFT_ARROW = 12,
    RIGHT_ARROW = 13,
    UP_ARROW = 14,
    DOWN_ARROW = 15,
    SHIFT = 16,
    CTRL = 17,
    ALT = 18,
    F1 = 20, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    DIGIT_0 = 40, DIGIT_1, DIGIT_2, DIGIT_3, DIGIT_4, DIGIT_5, DIGIT_6, DIGIT_7, DIGIT_8, DIGIT_9,
    A = 60, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};

} // namespace engine
