// The teacher's page: the sessions and the results log, live from the teacher feed. Every
// text from the feed goes in through textContent, never as markup.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const token = new URLSearchParams(location.search).get('token') || '';
  let socket = null;
  let logShown = [];  // the log rows on the page, header first, each joined for comparison

  function cell(row, text, className) {
    const td = document.createElement('td');
    td.textContent = text;
    if (className) td.className = className;
    row.appendChild(td);
    return td;
  }

  // Seconds as "42 s", "3 min 05 s" or "1 h 02 min".
  function idleText(seconds) {
    const s = Math.max(0, Math.floor(Number(seconds) || 0));
    if (s < 60) return `${s} s`;
    const pad = (n) => String(n).padStart(2, '0');
    if (s < 3600) return `${Math.floor(s / 60)} min ${pad(s % 60)} s`;
    return `${Math.floor(s / 3600)} h ${pad(Math.floor(s / 60) % 60)} min`;
  }

  // The feed's names of what a session is doing, as a teacher reads them.
  const MODES = {
    title: 'Title screen', menu: 'Main menu', name: 'Name quiz', dates: 'Dates quiz',
    events: 'Events quiz', 'pot luck': 'Pot luck', review: 'Data review',
    directions: 'Directions', search: 'Search', test: 'Test',
  };
  const modeText = (mode) => (Object.prototype.hasOwnProperty.call(MODES, mode)
    ? MODES[mode] : String(mode ?? ''));

  // Rows stay in place from one state to the next, keyed by the session's id, so that an End
  // button is not replaced under a teacher's click; only texts that changed are set.
  const sessionRows = new Map();

  function sessionRow(session) {
    const row = document.createElement('tr');
    row.dataset.session = String(session.id);
    const cells = {
      name: cell(row, '', 'name'),
      mode: cell(row, '', 'mode'),
      last: cell(row, '', 'last'),
      idle: cell(row, '', 'number idle'),
    };
    const end = document.createElement('button');
    end.type = 'button';
    end.textContent = 'End';
    end.addEventListener('click', () => {
      if (socket && socket.readyState === WebSocket.OPEN) socket.send(`end ${session.id}`);
      end.disabled = true;
    });
    cell(row, '').appendChild(end);
    return { row, cells, end };
  }

  function setText(element, text) {
    if (element.textContent !== text) element.textContent = text;
  }

  function showSessions(sessions) {
    const seen = new Set();
    const body = $('session-rows');
    let before = body.firstChild;
    for (const session of sessions) {
      const id = String(session.id);
      seen.add(id);
      let entry = sessionRows.get(id);
      if (!entry) {
        entry = sessionRow(session);
        sessionRows.set(id, entry);
      }
      const name = String(session.name ?? '');
      setText(entry.cells.name, name);
      setText(entry.cells.mode, modeText(session.mode));
      setText(entry.cells.last, String(session.last ?? ''));
      setText(entry.cells.idle, idleText(session.idle));
      entry.end.setAttribute('aria-label', `End the session of ${name}`);
      if (entry.row !== before) body.insertBefore(entry.row, before);
      before = entry.row.nextSibling;
    }
    for (const [id, entry] of sessionRows) {
      if (!seen.has(id)) {
        entry.row.remove();
        sessionRows.delete(id);
      }
    }
    $('no-sessions').hidden = sessions.length > 0;
  }

  // The log only grows while the server runs: new rows are added at the end; anything else
  // redraws the table.
  function showLog(log) {
    const keys = log.map((fields) => JSON.stringify(fields));
    const grows = logShown.length > 0 && keys.length >= logShown.length &&
                  logShown.every((key, i) => key === keys[i]);
    if (!grows) {
      $('log-head').replaceChildren();
      $('log-rows').replaceChildren();
      logShown = [];
    }
    for (let i = logShown.length; i < log.length; ++i) {
      const row = document.createElement('tr');
      for (const field of log[i]) {
        if (i === 0) {
          const th = document.createElement('th');
          th.scope = 'col';
          th.textContent = String(field);
          row.appendChild(th);
        } else {
          cell(row, String(field));
        }
      }
      (i === 0 ? $('log-head') : $('log-rows')).appendChild(row);
    }
    logShown = keys;
    $('no-results').hidden = log.length > 1;
  }

  function connect() {
    const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
    const url = `${scheme}//${location.host}/teacher-feed?token=${encodeURIComponent(token)}`;
    socket = new WebSocket(url);
    socket.addEventListener('open', () => {
      $('feed-status').textContent = 'Live.';
    });
    socket.addEventListener('message', (event) => {
      if (typeof event.data !== 'string') return;
      let state;
      try {
        state = JSON.parse(event.data);
      } catch (e) {
        return;
      }
      if (Array.isArray(state.sessions)) showSessions(state.sessions);
      if (Array.isArray(state.log)) showLog(state.log.filter(Array.isArray));
    });
    socket.addEventListener('close', () => {
      $('feed-status').textContent = 'The connection to the server is lost; trying again.';
      window.setTimeout(connect, 2000);
    });
  }

  $('csv').href = `/teacher/results.csv?token=${encodeURIComponent(token)}`;
  connect();
})();
