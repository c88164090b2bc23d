// The console: a 25x80 model of CP850 character cells with colour attributes,
// the cursor, the three colour roles of the screens, boxes, saved areas and
// the keyboard (typed keys, stuffed keys and key bindings). What the program
// draws lands in the model; a backend shows it (the terminal) or keeps it for
// the tests to read (the headless backend, which types keys from a script).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tv::console {

// ---------------------------------------------------------------------------
// Key codes, as the screens name them. Printable CP850 characters are their
// byte value 32..255; the function keys and the break key are negative.
// ---------------------------------------------------------------------------

constexpr int kEnter = 13, kEsc = 27, kIns = 22, kEnd = 6, kPgDn = 3, kPgUp = 18, kUp = 5, kDown = 24,
              kLeft = 19, kRight = 4, kHome = 1, kDel = 7, kBackspace = 8, kTab = 9, kCtrlW = 23;
constexpr int kF1 = -1, kF2 = -2, kF3 = -3, kF4 = -4, kF5 = -5, kF6 = -6, kF7 = -7, kF8 = -8, kF9 = -9,
              kF10 = -10;
// The code of Fn, n = 1..10.
constexpr int function_key(int n) { return kF1 - (n - 1); }
// Alt+C, the break key: it ends the program at once (see Console::on_break).
constexpr int kAltC = -46;

// The bell byte: written to the console it rings instead of showing.
constexpr char kBell = 7;

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

// Colour numbers in the order of the colour texts: N 0, B 1, G 2, BG 3, R 4,
// RB 5, GR 6, W 7; "+" adds 8 (the bright half).
struct Attr {
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  friend bool operator==(const Attr&, const Attr&) = default;
};

// The colour roles of a colour text, in its order.
enum class Role { kStandard = 0, kEnhanced = 1, kBorder = 2, kBackground = 3, kUnselected = 4 };
constexpr int kRoles = 5;

// One colour of a colour text ("GR+/B+", "W", "N/W"), or nullopt when the
// text is not a colour. Letters may come in any order ("BG" = "GB").
std::optional<Attr> parse_color(std::string_view text);

// Colours of the five roles when colour texts are off ("" restores them):
// light grey on black for text, black on light grey for the field being
// edited, bright white on black for the other fields, so that the three
// roles stay apart on a monochrome terminal too (reverse, bold).
constexpr std::array<Attr, kRoles> kDefaultColors = {
    Attr{7, 0}, Attr{0, 7}, Attr{0, 0}, Attr{0, 0}, Attr{15, 0}};

// ---------------------------------------------------------------------------
// Cells and saved areas
// ---------------------------------------------------------------------------

struct Cell {
  unsigned char ch = ' ';
  Attr attr;
  friend bool operator==(const Cell&, const Cell&) = default;
};

constexpr int kScreenRows = 25, kScreenCols = 80;
using Cells = std::array<Cell, kScreenRows * kScreenCols>;

struct CursorState {
  int row = 0, col = 0;
  int shape = 1;
};

// ---------------------------------------------------------------------------
// Backends
// ---------------------------------------------------------------------------

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool has_color() const = 0;
  // Show the cells and the cursor.
  virtual void present(const Cells& cells, const CursorState& cursor) = 0;
  virtual void beep() = 0;
  // The next key; waits at most `timeout` (for ever when not given).
  // nullopt when the time ran out.
  virtual std::optional<int> wait_key(std::optional<std::chrono::milliseconds> timeout) = 0;
  // A key if one is already there, without waiting.
  virtual std::optional<int> poll_key() = 0;
  // Hand the terminal to another program, and take it back.
  virtual void suspend() = 0;
  virtual void resume() = 0;
};

// ---------------------------------------------------------------------------
// The console
// ---------------------------------------------------------------------------

class Console {
 public:
  static constexpr int kRows = kScreenRows, kCols = kScreenCols;

  explicit Console(std::unique_ptr<Backend> backend);
  virtual ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Text at a position, clipped at the screen edges (a negative column drops
  // the characters left of the screen). BEL bytes ring the bell instead of
  // taking a cell. The cursor ends after the text (at most at column 79).
  void write(int row, int col, std::string_view cp850);
  void write(int row, int col, std::string_view cp850, Attr attr);
  // Text at the cursor.
  void write(std::string_view cp850);

  // Colour texts "standard,enhanced,border,background,unselected", as in
  // "N/W,GR+/B+,,,W/B". An empty or unreadable part keeps that role's colour;
  // "" restores kDefaultColors.
  void set_color(std::string_view colors);
  Attr standard() const { return colors_[0]; }
  Attr enhanced() const { return colors_[1]; }
  Attr unselected() const { return colors_[4]; }
  Attr color(Role role) const { return colors_[static_cast<int>(role)]; }
  // False on a terminal without colours or when NO_COLOR is set.
  bool has_color() const;

  // Blanks in the standard colour. clear() homes the cursor; clear_box()
  // leaves it at the box's top-left corner.
  void clear();
  void clear_box(int top, int left, int bottom, int right);
  // A frame of 8 characters (top-left, top, top-right, right, bottom-right,
  // bottom, bottom-left, left) in the standard colour; a 9th fills the inside,
  // which otherwise keeps what it shows. Missing characters draw as blanks.
  void draw_box(int top, int left, int bottom, int right, std::string_view frame);

  struct Area {
    int top = 0, left = 0, bottom = -1, right = -1;  // clipped to the screen
    std::vector<Cell> cells;                          // row by row
  };
  Area save(int top, int left, int bottom, int right) const;
  Area save_screen() const { return save(0, 0, kRows - 1, kCols - 1); }
  // Puts the cells back where they were saved.
  void restore(const Area& area);

  // The cursor stays on the screen: positions outside are brought to its edge.
  void set_cursor(int row, int col);
  int row() const { return cursor_.row; }
  int col() const { return cursor_.col; }
  // Shapes as the settings number them: 0 none, 1 underline ("_"), 2 lower
  // half ("▄"), 3 block ("█"), 4 upper half ("▀"); the terminal shows the
  // nearest it can.
  void set_cursor_shape(int shape);
  int cursor_shape() const { return cursor_.shape; }
  void beep();

  const Cell& cell(int row, int col) const;
  const Cells& cells() const { return cells_; }
  // CP850 text of `len` cells of a row from `col` (clipped to the screen).
  std::string text(int row, int col, int len) const;

  // Keyboard. Stuffed keys come before typed ones. Every key read becomes
  // last_key(). Waits show the screen first.
  int read_key();
  std::optional<int> read_key_for(std::chrono::milliseconds timeout);  // nullopt on time-out
  std::optional<int> poll_key();
  int last_key() const { return last_key_; }
  void stuff(int key);
  void stuff(std::string_view cp850_keys);
  // A key just read given back, to be read again before any other.
  void unread(int key);

  // What the break key does: the application ends the program here. The key
  // is still returned to the reader when the handler returns.
  void on_break(std::function<void()> handler) { break_handler_ = std::move(handler); }
  // What runs before every wait for a key that no stuffed key answers: the
  // application lets go there of what other users may be waiting for.
  void on_wait(std::function<void()> handler) { wait_handler_ = std::move(handler); }

  // Key bindings. The waiting states that honour them (the entry engine's
  // read) look them up; read_key does not run them. A handler may unbind or
  // rebind its own key, so run it through run_binding(), which runs a copy.
  using Handler = std::function<void()>;
  void bind(int key, Handler handler);
  void unbind(int key);
  const Handler* binding(int key) const;
  bool run_binding(int key);

  // Hand the terminal over to another program and take it back; resume()
  // shows the screen again.
  void suspend();
  void resume();
  // Push the model to the backend. Done before every key wait, on a beep,
  // and while drawing goes on at least every 100 ms, so a message written
  // before a long task shows without a call.
  void refresh();

 protected:
  Backend& backend() { return *backend_; }

 private:
  void put(int row, int col, unsigned char ch, Attr attr);
  int take_key(int key);
  void refresh_if_stale();

  std::unique_ptr<Backend> backend_;
  Cells cells_{};
  CursorState cursor_;
  std::array<Attr, kRoles> colors_ = kDefaultColors;
  std::deque<int> stuffed_;
  std::map<int, Handler> bindings_;
  std::function<void()> break_handler_;
  std::function<void()> wait_handler_;
  int last_key_ = 0;
  bool dirty_ = true;
  std::chrono::steady_clock::time_point shown_at_{};
};

// The screen as a terminal shows it, in UTF-8: the 25 rows of 80
// characters, or the rows of a rectangle (clipped to the screen).
std::vector<std::string> screen_text(const Console& con);
std::vector<std::string> screen_text(const Console& con, int top, int left, int bottom, int right);

// The terminal console on ncursesw. Only one can exist at a time; the
// terminal is restored when it is destroyed, when the program exits and on a
// crash or termination signal.
std::unique_ptr<Console> make_terminal_console();

// ---------------------------------------------------------------------------
// Headless console for the tests
// ---------------------------------------------------------------------------

// A script of keys: text types its characters (UTF-8 in the source, CP850
// keys), named keys go in braces: {Enter} {Esc} {PgDn} {PgUp} {Ins} {Del}
// {End} {Home} {Up} {Down} {Left} {Right} {Bs} {Tab} {CtrlW} {F1}..{F10}
// {AltC}; "{{" is a "{". {Wait} stands for a wait with a time-out that ends
// with no key: read_key_for gives nullopt and takes the {Wait}; poll_key
// leaves it and gives nullopt; read_key, which no time-out ends, throws
// ScriptError on it. {Pause} makes the next key one the user types only
// once the program waits: poll_key leaves it and gives nullopt, a wait
// takes the {Pause} and gives the key after it.
// An unknown name or a character CP850 lacks throws std::invalid_argument.
inline constexpr int kScriptWait = -1000;
inline constexpr int kScriptPause = -1001;
std::vector<int> parse_script(std::string_view script);

// Thrown when the program reads a key the script does not have, or meets a
// {Wait} where no time-out can end the wait.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class ScriptExhausted : public ScriptError {
 public:
  using ScriptError::ScriptError;
};

struct HeadlessOptions {
  bool color = true;
  // A wait with a time-out after the end of the script lets that time pass
  // (another session may be working); once the waits add up to this much,
  // the script is over and ScriptExhausted is thrown.
  std::chrono::milliseconds exhausted_deadline{5000};
};

class HeadlessBackend;

class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(std::string_view script = "", HeadlessOptions options = {});
  // More keys at the end of the script.
  void type(std::string_view script);
  // Script entries not read yet ({Wait} included).
  std::size_t keys_left() const;
  int beeps() const;
  int suspends() const;
  // A row as the console last pushed it to the screen (UTF-8): what a user
  // sees, which the model may be ahead of until the next refresh.
  std::string shown_row(int row) const;

 private:
  HeadlessBackend* headless_;
};

}  // namespace tv::console
