// === a struct: the derive adds nothing yet
struct Unit;
// --- expected

