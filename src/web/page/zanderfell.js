// The student's page: asks for a name, then shows the session's 80 x 25 screen, sends the keys,
// plays the sounds and offers the files the session writes. No framework: plain DOM and canvas.
'use strict';

(() => {
  const ROWS = 25;
  const COLUMNS = 80;
  const CELLS = ROWS * COLUMNS;
  const FRAME_SIZE = 1 + 2 * CELLS + 3;  // 'S', character and attribute of each cell, cursor

  // The glyph of each CP437 byte, as the terminal front end shows it (0 shows as a blank).
  const CP437 = [
    0x0020, 0x263a, 0x263b, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25d8, 0x25cb, 0x25d9, 0x2642,
    0x2640, 0x266a, 0x266b, 0x263c, 0x25ba, 0x25c4, 0x2195, 0x203c, 0x00b6, 0x00a7, 0x25ac, 0x21a8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221f, 0x2194, 0x25b2, 0x25bc, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002a, 0x002b, 0x002c, 0x002d, 0x002e, 0x002f,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003a, 0x003b,
    0x003c, 0x003d, 0x003e, 0x003f, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004a, 0x004b, 0x004c, 0x004d, 0x004e, 0x004f, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005a, 0x005b, 0x005c, 0x005d, 0x005e, 0x005f,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006a, 0x006b,
    0x006c, 0x006d, 0x006e, 0x006f, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007a, 0x007b, 0x007c, 0x007d, 0x007e, 0x2302, 0x00c7, 0x00fc, 0x00e9, 0x00e2,
    0x00e4, 0x00e0, 0x00e5, 0x00e7, 0x00ea, 0x00eb, 0x00e8, 0x00ef, 0x00ee, 0x00ec, 0x00c4, 0x00c5,
    0x00c9, 0x00e6, 0x00c6, 0x00f4, 0x00f6, 0x00f2, 0x00fb, 0x00f9, 0x00ff, 0x00d6, 0x00dc, 0x00a2,
    0x00a3, 0x00a5, 0x20a7, 0x0192, 0x00e1, 0x00ed, 0x00f3, 0x00fa, 0x00f1, 0x00d1, 0x00aa, 0x00ba,
    0x00bf, 0x2310, 0x00ac, 0x00bd, 0x00bc, 0x00a1, 0x00ab, 0x00bb, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255d, 0x255c, 0x255b, 0x2510,
    0x2514, 0x2534, 0x252c, 0x251c, 0x2500, 0x253c, 0x255e, 0x255f, 0x255a, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256c, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256b,
    0x256a, 0x2518, 0x250c, 0x2588, 0x2584, 0x258c, 0x2590, 0x2580, 0x03b1, 0x00df, 0x0393, 0x03c0,
    0x03a3, 0x03c3, 0x00b5, 0x03c4, 0x03a6, 0x0398, 0x03a9, 0x03b4, 0x221e, 0x03c6, 0x03b5, 0x2229,
    0x2261, 0x00b1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00f7, 0x2248, 0x00b0, 0x2219, 0x00b7, 0x221a,
    0x207f, 0x00b2, 0x25a0, 0x00a0,
  ];
  const GLYPHS = CP437.map((code) => String.fromCodePoint(code));

  // A typed character's CP437 byte: printable ASCII as itself, the rest from bytes 128-255.
  const TYPED = new Map();
  for (let b = 255; b >= 128; --b) TYPED.set(CP437[b], b);
  for (let b = 32; b < 127; ++b) TYPED.set(b, b);

  // The PC's sixteen colours.
  const PALETTE = [
    '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
    '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff',
  ];
  const MONO_TEXT = '#aaaaaa';
  const MONO_BRIGHT = '#ffffff';

  // Keys of the keyboard and their key values: a plain key is its byte, an extended key 00 and
  // its scan code.
  const SPECIAL_KEYS = {
    Enter: '0d', Escape: '1b', Esc: '1b', Backspace: '08', Tab: '09',
    ArrowUp: '0048', Up: '0048', ArrowDown: '0050', Down: '0050',
    ArrowLeft: '004b', Left: '004b', ArrowRight: '004d', Right: '004d',
    Home: '0047', End: '004f', PageUp: '0049', PageDown: '0051', Insert: '0052', Delete: '0053',
    Del: '0053', F11: '0085', F12: '0086',
  };
  for (let f = 1; f <= 10; ++f) SPECIAL_KEYS['F' + f] = '00' + (0x3a + f).toString(16);

  const hex2 = (b) => b.toString(16).padStart(2, '0');
  const $ = (id) => document.getElementById(id);

  // A row of a frame as the headless front end prints it: byte 0 as a blank, trailing blanks
  // dropped, each byte as its glyph.
  function rowText(frame, row) {
    let end = COLUMNS;
    const base = 1 + row * COLUMNS * 2;
    while (end > 0) {
      const ch = frame[base + (end - 1) * 2];
      if (ch !== 0x20 && ch !== 0) break;
      --end;
    }
    let text = '';
    for (let c = 0; c < end; ++c) text += GLYPHS[frame[base + c * 2]];
    return text;
  }

  // How the terminal's monochrome look shows an attribute: lightness of a colour 0-7, 0-100.
  const lightness = (c) => 11 * (c & 1) + 59 * ((c >> 1) & 1) + 30 * ((c >> 2) & 1);
  function monoLook(attribute) {
    const foreground = attribute & 0x0f;
    const background = (attribute >> 4) & 0x07;
    const base = foreground & 7;
    const bright = (foreground & 8) !== 0;
    const hidden = base === background && !bright;
    const reverse = hidden ? lightness(background) >= 50 : lightness(background) > lightness(base);
    const text = bright ? MONO_BRIGHT : MONO_TEXT;
    return {
      fg: reverse ? '#000000' : text,
      bg: reverse ? text : '#000000',
      hidden,
      underline: base === 1 && background === 0,
    };
  }

  // The canvas that draws the cells: only the cells that changed, blinking text and the cursor
  // on a timer that runs only while something blinks.
  class Display {
    constructor(canvas) {
      this.canvas = canvas;
      this.ctx = canvas.getContext('2d', { alpha: false });
      this.cells = new Uint8Array(2 * CELLS);
      this.cursor = { row: 1, column: 1, shown: false };
      this.mono = false;
      this.blinkOn = true;
      this.cursorOn = true;
      this.blinking = false;
      this.ticks = 0;
      this.timer = 0;
      this.cellWidth = 9;
      this.cellHeight = 16;
      this.family = getComputedStyle(canvas).fontFamily || 'monospace';
      this.resize();
    }

    // Fits the grid into its box, keeping the PC's 9 x 16 cell shape, on whole device pixels.
    resize() {
      const box = this.canvas.parentElement;
      const ratio = window.devicePixelRatio || 1;
      const scale = Math.max(0.25, Math.min(box.clientWidth / (COLUMNS * 9),
                                            box.clientHeight / (ROWS * 16)));
      this.cellWidth = Math.max(4, Math.floor(9 * scale * ratio));
      this.cellHeight = Math.max(8, Math.floor(16 * scale * ratio));
      this.canvas.width = this.cellWidth * COLUMNS;
      this.canvas.height = this.cellHeight * ROWS;
      this.canvas.style.width = this.canvas.width / ratio + 'px';
      this.canvas.style.height = this.canvas.height / ratio + 'px';
      this.fitFont();
      this.drawAll();
    }

    // A font size and a stretch that make the full block fill a cell exactly, so that the
    // lines of the box characters meet.
    fitFont() {
      const ctx = this.ctx;
      ctx.font = `100px ${this.family}`;
      const block = ctx.measureText('\u2588');
      const height = (block.actualBoundingBoxAscent + block.actualBoundingBoxDescent) || 117;
      const size = (100 * this.cellHeight) / height;
      ctx.font = `${size}px ${this.family}`;
      const fitted = ctx.measureText('\u2588');
      this.ascent = fitted.actualBoundingBoxAscent || 0.9 * this.cellHeight;
      const fittedHeight = this.ascent + (fitted.actualBoundingBoxDescent || 0);
      this.stretchY = fittedHeight > 0 ? this.cellHeight / fittedHeight : 1;
      this.stretchX = fitted.width > 0 ? this.cellWidth / fitted.width : 1;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'alphabetic';
    }

    update(frame) {
      const old = this.cursor;
      const flags = frame[FRAME_SIZE - 1];
      const cursor = {
        row: frame[FRAME_SIZE - 3],
        column: frame[FRAME_SIZE - 2],
        shown: (flags & 1) !== 0,
      };
      const mono = (flags & 2) !== 0;
      const all = mono !== this.mono;
      this.mono = mono;
      this.cursor = cursor;
      let blinking = false;
      for (let i = 0; i < CELLS; ++i) {
        const ch = frame[1 + 2 * i];
        const attribute = frame[2 + 2 * i];
        if (attribute & 0x80) blinking = true;
        if (all || ch !== this.cells[2 * i] || attribute !== this.cells[2 * i + 1]) {
          this.cells[2 * i] = ch;
          this.cells[2 * i + 1] = attribute;
          this.drawCell(i);
        }
      }
      if (old.row !== cursor.row || old.column !== cursor.column || old.shown !== cursor.shown) {
        this.drawCursorCells(old);
        this.cursorOn = true;
        this.drawCursorCells(cursor);
      }
      this.blinking = blinking;
      this.runTimer();
    }

    drawCursorCells(cursor) {
      if (cursor.row >= 1 && cursor.row <= ROWS && cursor.column >= 1 && cursor.column <= COLUMNS) {
        this.drawCell((cursor.row - 1) * COLUMNS + cursor.column - 1);
      }
    }

    runTimer() {
      const wanted = (this.blinking || this.cursor.shown) && !document.hidden;
      if (wanted && !this.timer) {
        this.timer = window.setInterval(() => this.tick(), 233);
      } else if (!wanted && this.timer) {
        window.clearInterval(this.timer);
        this.timer = 0;
      }
    }

    // The cursor blinks at twice the rate of blinking text, as on the PC.
    tick() {
      ++this.ticks;
      this.cursorOn = !this.cursorOn;
      if (this.ticks % 2 === 0 && this.blinking) {
        this.blinkOn = !this.blinkOn;
        for (let i = 0; i < CELLS; ++i) {
          if (this.cells[2 * i + 1] & 0x80) this.drawCell(i);
        }
      }
      if (this.cursor.shown) this.drawCursorCells(this.cursor);
    }

    // A blank screen (a new session's first frame comes soon).
    clear() {
      this.cells.fill(0);
      this.cursor = { row: 1, column: 1, shown: false };
      this.blinking = false;
      this.runTimer();
      this.drawAll();
    }

    drawAll() {
      for (let i = 0; i < CELLS; ++i) this.drawCell(i);
    }

    drawCell(i) {
      const ctx = this.ctx;
      const w = this.cellWidth;
      const h = this.cellHeight;
      const x = (i % COLUMNS) * w;
      const y = Math.floor(i / COLUMNS) * h;
      const ch = this.cells[2 * i];
      const attribute = this.cells[2 * i + 1];
      let fg;
      let bg;
      let hidden = false;
      let underline = false;
      if (this.mono) {
        ({ fg, bg, hidden, underline } = monoLook(attribute));
      } else {
        fg = PALETTE[attribute & 0x0f];
        bg = PALETTE[(attribute >> 4) & 0x07];
      }
      ctx.fillStyle = bg;
      ctx.fillRect(x, y, w, h);
      const shows = !hidden && !((attribute & 0x80) && !this.blinkOn);
      ctx.fillStyle = fg;
      if (shows) {
        this.drawGlyph(ch, x, y, w, h);
        if (underline) ctx.fillRect(x, y + h - Math.max(1, Math.round(h / 16)) * 2, w,
                                    Math.max(1, Math.round(h / 16)));
      }
      const c = this.cursor;
      if (c.shown && this.cursorOn && i === (c.row - 1) * COLUMNS + c.column - 1) {
        const line = Math.max(2, Math.round(h / 8));
        ctx.fillStyle = this.mono ? MONO_TEXT : fg;
        ctx.fillRect(x, y + h - line - Math.floor(h / 16), w, line);
      }
    }

    drawGlyph(ch, x, y, w, h) {
      const ctx = this.ctx;
      switch (ch) {
        case 0: case 0x20: case 0xff:
          return;
        case 0xdb: ctx.fillRect(x, y, w, h); return;
        case 0xdc: ctx.fillRect(x, y + (h >> 1), w, h - (h >> 1)); return;
        case 0xdf: ctx.fillRect(x, y, w, h >> 1); return;
        case 0xdd: ctx.fillRect(x, y, w >> 1, h); return;
        case 0xde: ctx.fillRect(x + (w >> 1), y, w - (w >> 1), h); return;
        default:
          break;
      }
      ctx.save();
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
      ctx.setTransform(this.stretchX, 0, 0, this.stretchY, x + w / 2,
                       y + this.ascent * this.stretchY);
      ctx.fillText(GLYPHS[ch], 0, 0);
      ctx.restore();
    }
  }

  // Square-wave notes played one after another through Web Audio.
  class Sound {
    constructor() {
      this.context = null;
      this.end = 0;
      this.muted = window.localStorage && localStorage.getItem('zanderfell-muted') === '1';
      this.notes = 0;
    }

    // Called from a click or a key: browsers start audio only after the person did something.
    wake() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      if (!this.context) {
        this.context = new Context();
        this.volume = this.context.createGain();
        this.volume.gain.value = this.muted ? 0 : 0.08;
        this.volume.connect(this.context.destination);
      }
      if (this.context.state === 'suspended') this.context.resume();
    }

    setMuted(muted) {
      this.muted = muted;
      if (window.localStorage) localStorage.setItem('zanderfell-muted', muted ? '1' : '0');
      if (this.volume) this.volume.gain.value = muted ? 0 : 0.08;
    }

    // notes: "F:MS F:MS ..." (F 0 is a pause).
    play(notes) {
      if (!this.context) return;
      let at = Math.max(this.end, this.context.currentTime + 0.01);
      for (const note of notes.split(' ')) {
        const [frequency, length] = note.split(':').map(Number);
        if (!Number.isFinite(frequency) || !Number.isFinite(length) || length <= 0) continue;
        const seconds = Math.min(length, 60000) / 1000;
        if (frequency >= 20 && frequency <= 20000 && !this.muted) {
          const tone = this.context.createOscillator();
          tone.type = 'square';
          tone.frequency.value = frequency;
          tone.connect(this.volume);
          tone.start(at);
          tone.stop(at + seconds);
        }
        ++this.notes;
        at += seconds;
      }
      this.end = at;
      $('mute').dataset.notes = String(this.notes);
    }
  }

  const page = {
    state: 'join',  // join, connecting, playing, ended, full
    socket: null,
    name: '',
    rows: new Array(ROWS).fill(''),
    rowsAtKey: new Array(ROWS).fill(''),
    announceTimer: 0,
    display: null,
    sound: new Sound(),
  };

  function show(section) {
    for (const id of ['join', 'play', 'ended', 'full']) $(id).hidden = id !== section;
  }

  function setStatus(text) {
    $('status').textContent = text;
  }

  // 1 to 40 printable characters.
  function nameProblem(name) {
    const chars = [...name];
    if (chars.length === 0 || name.trim() === '') return 'Please type your name.';
    if (chars.length > 40) return 'A name has at most 40 characters.';
    if (/[\u0000-\u001f\u007f-\u009f\u2028\u2029]/.test(name)) {
      return 'A name has only printable characters.';
    }
    return '';
  }

  function start(name) {
    page.name = name;
    page.state = 'connecting';
    page.rows.fill('');
    page.rowsAtKey.fill('');
    show('play');
    setStatus('Connecting\u2026');
    if (!page.display) page.display = new Display($('grid'));
    else page.display.resize();
    page.display.clear();
    $('screen').textContent = '';
    $('changes').textContent = '';
    const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
    const socket = new WebSocket(`${scheme}//${location.host}/session`);
    socket.binaryType = 'arraybuffer';
    page.socket = socket;
    let over = false;
    socket.addEventListener('open', () => {
      socket.send('name ' + name);
      page.state = 'playing';
      setStatus(name);
    });
    socket.addEventListener('message', (event) => {
      if (socket !== page.socket) return;
      if (typeof event.data === 'string') {
        over = textMessage(event.data) || over;
      } else {
        frameMessage(new Uint8Array(event.data));
      }
    });
    socket.addEventListener('close', () => {
      if (socket !== page.socket) return;
      page.socket = null;
      if (!over) ended('The connection to the class was lost.');
    });
  }

  // Returns true when the message ends the session.
  function textMessage(text) {
    const space = text.indexOf(' ');
    const kind = space < 0 ? text : text.slice(0, space);
    const rest = space < 0 ? '' : text.slice(space + 1);
    switch (kind) {
      case 'sound':
        page.sound.play(rest);
        return false;
      case 'file':
        addFile(rest);
        return false;
      case 'full':
        over('full');
        return true;
      case 'ended':
        ended(rest);
        return true;
      case 'error':
        over('join');
        $('name-problem').textContent = rest;
        $('name').focus();
        return true;
      default:
        return false;
    }
  }

  // The session is over: the page shows one of its other sections.
  function over(section) {
    page.state = section;
    setStatus('');
    show(section);
  }

  // What the server's reasons for an end mean to a student.
  const REASONS = {
    quit: 'You left the program.',
    crash: 'The program stopped because of a fault.',
    idle: 'No key was pressed for a long time.',
    teacher: 'Your teacher ended this session.',
    closed: 'The connection was closed.',
    shutdown: 'The class was closed.',
  };

  function ended(reason) {
    over('ended');
    $('ended-reason').textContent = Object.prototype.hasOwnProperty.call(REASONS, reason)
      ? REASONS[reason] : reason;
    $('again').focus();
  }

  // "NAME URL": the URL is one of the session's own downloads.
  function addFile(rest) {
    const space = rest.lastIndexOf(' ');
    if (space <= 0) return;
    const name = rest.slice(0, space);
    const url = rest.slice(space + 1);
    if (!url.startsWith('/files/')) return;
    const list = $('file-list');
    let link = null;
    for (const a of list.querySelectorAll('a')) {
      if (a.textContent === name) link = a;
    }
    if (!link) {
      const item = document.createElement('li');
      link = document.createElement('a');
      link.textContent = name;
      item.appendChild(link);
      list.appendChild(item);
    }
    link.href = url;
    link.setAttribute('download', name);
    $('files').hidden = false;
  }

  function frameMessage(frame) {
    if (frame.length !== FRAME_SIZE || frame[0] !== 0x53) return;
    page.display.update(frame);
    let changed = false;
    for (let r = 0; r < ROWS; ++r) {
      const text = rowText(frame, r);
      if (text !== page.rows[r]) {
        page.rows[r] = text;
        changed = true;
      }
    }
    if (!changed) return;
    $('screen').textContent = page.rows.join('\n');
    // The rows that changed since the last key, once the screen has settled.
    window.clearTimeout(page.announceTimer);
    page.announceTimer = window.setTimeout(announce, 150);
  }

  function announce() {
    const changed = [];
    for (let r = 0; r < ROWS; ++r) {
      if (page.rows[r] !== page.rowsAtKey[r] && page.rows[r].trim() !== '') {
        changed.push(page.rows[r].trim());
      }
    }
    $('changes').textContent = changed.join('\n');
  }

  function sendKey(hex) {
    if (page.state !== 'playing' || !page.socket || page.socket.readyState !== WebSocket.OPEN) {
      return;
    }
    page.rowsAtKey = page.rows.slice();
    page.sound.wake();
    page.socket.send('key ' + hex);
  }

  // The key value of a key press, null when it is not one of the program's keys, '' when it is
  // a character that CP437 lacks (dropped).
  function keyOf(event) {
    if (event.isComposing || event.keyCode === 229) return null;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    const ctrl = event.ctrlKey && !altGraph;
    const alt = event.altKey && !altGraph;
    if (event.metaKey) return null;
    if (!ctrl && !alt && event.shiftKey && event.key === 'Tab') return '000f';  // as a terminal's
    if (!ctrl && !alt && Object.prototype.hasOwnProperty.call(SPECIAL_KEYS, event.key)) {
      return SPECIAL_KEYS[event.key];
    }
    if (ctrl && !alt && event.key.toLowerCase() === 'j') return '0a';
    if (ctrl || alt) return null;
    const chars = [...event.key];
    if (chars.length !== 1) return null;
    const byte = TYPED.get(chars[0].codePointAt(0));
    return byte === undefined ? '' : hex2(byte);
  }

  function onKeyDown(event) {
    if (page.state !== 'playing') return;
    const key = keyOf(event);
    if (key === null) return;
    event.preventDefault();
    if (key !== '') sendKey(key);
  }

  // A tablet's own keyboard types into the "Type here" field without key codes: each character
  // it puts there is sent and the field emptied.
  function onTypeIn(event) {
    typeText(event.target.value);
    event.target.value = '';
  }

  // Each character of a text as a key; characters CP437 lacks are dropped.
  function typeText(text) {
    for (const ch of text) {
      const byte = TYPED.get(ch.codePointAt(0));
      if (byte !== undefined) sendKey(hex2(byte));
    }
  }

  function setup() {
    $('join-form').addEventListener('submit', (event) => {
      event.preventDefault();
      const name = $('name').value;
      const problem = nameProblem(name);
      $('name-problem').textContent = problem;
      if (problem) return;
      page.sound.wake();
      $('name').blur();
      start(name);
    });
    document.addEventListener('keydown', onKeyDown);
    for (const button of $('keys').querySelectorAll('button[data-key]')) {
      button.addEventListener('click', () => {
        sendKey(button.dataset.key);
        button.blur();
      });
    }
    $('type-in').addEventListener('input', onTypeIn);
    // Pasted text is typed, a line at most (the server takes only so many keys a second).
    document.addEventListener('paste', (event) => {
      if (page.state !== 'playing' || !event.clipboardData) return;
      event.preventDefault();
      typeText([...event.clipboardData.getData('text')].slice(0, 80).join(''));
    });
    $('display').addEventListener('click', () => $('type-in').focus({ preventScroll: true }));
    const mute = $('mute');
    const showMute = () => {
      mute.textContent = page.sound.muted ? 'Sound off' : 'Sound on';
      mute.setAttribute('aria-pressed', page.sound.muted ? 'true' : 'false');
    };
    showMute();
    mute.addEventListener('click', () => {
      page.sound.wake();
      page.sound.setMuted(!page.sound.muted);
      showMute();
      mute.blur();
    });
    $('again').addEventListener('click', () => start(page.name));
    $('full-again').addEventListener('click', () => start(page.name));
    window.addEventListener('resize', () => {
      if (page.display) page.display.resize();
    });
    document.addEventListener('visibilitychange', () => {
      if (page.display) page.display.runTimer();
    });
  }

  setup();
})();
