// The game as the server streams it from /events: every page keeps the same state from the
// same events, and redraws once a frame however many arrive.
'use strict';

// The page's words in the game's language, from the server: text('card', {N: 17}).
const TEXTS = JSON.parse(document.body.dataset.texts);
function text(key, values) {
  return TEXTS[key].replace(/\{(\w+)\}/g, (mark, name) => String(values[name]));
}

// The name of `prize` of game.prizes: its kind's ("Tombala"), or for a later one of its kind
// listed again "Second Tombala": the earlier ones of a kind stand before it in the list and
// fall before it.
function prizeName(prize) {
  const ordinal = 1 + game.prizes.filter(
      (other) => other.kind === prize.kind && other.place < prize.place).length;
  if (ordinal === 1) return text(prize.kind);
  const name = text(prize.kind + '/in-text');
  if (ordinal === 2) return text('second-prize', {PRIZE: name});
  if (ordinal === 3) return text('third-prize', {PRIZE: name});
  return text('nth-prize', {PRIZE: text(prize.kind), N: ordinal});
}

const game = {
  calls: [],           // the numbers called, in order
  prizes: [],          // {kind, place, call, cards, id}, in the order they fell
  inPlay: new Set(),   // the cards in play, as printed
  lastId: 0,           // the id of the last event applied
};

// Forgets every event applied, for the page to take the game in again from its first.
function forgetGame() {
  game.calls = [];
  game.prizes = [];
  game.inPlay = new Set();
  game.lastId = 0;
}

function applyEvent(event, id) {
  switch (event.type) {
    case 'call':
      game.calls.length = event.call - 1;
      game.calls.push(event.number);
      break;
    case 'undo':
      game.calls.length = Math.min(game.calls.length, event.call - 1);
      game.prizes = game.prizes.filter((prize) => prize.call < event.call);
      break;
    case 'prize':
      game.prizes.push(
          {kind: event.kind, place: event.place, call: event.call, cards: event.cards, id});
      break;
    case 'play':
      event.cards.forEach((card) => game.inPlay.add(card));
      break;
    case 'drop':
      event.cards.forEach((card) => game.inPlay.delete(card));
      break;
  }
}

// Follows the game: onEvent(event, id) after each new event, draw() once a frame after any.
// EventSource reconnects by itself and sends the last id it saw, so a page whose server was
// restarted catches up without a reload. An answer other than a stream (503 when the room is
// full) closes it for good, so then a new one starts after a while. A stream whose first
// event is one the page has already passed replays the game from the start: the new source's,
// or the server's answer to an id beyond its game (a page left open on a game whose log had
// the same name). The page then forgets what it had and takes the game in again from the
// first event; until the frame after, onEvent is not told again of the events up to where the
// page had been, so that the board does not speak them twice.
function followGame(draw, onEvent) {
  let drawing = false;
  let followed = null;  // the game this page follows, from the first stream's opening
  let opened = false;   // a stream has opened and its first event is still to come
  let seenBefore = 0;   // while rebuilding: the last id the page had taken in before
  const listen = (source) => source.addEventListener('message', (message) => {
    const id = Number(message.lastEventId);
    if (opened) {
      opened = false;
      if (id <= game.lastId) {
        seenBefore = game.lastId;
        forgetGame();
      }
    }
    if (!(id > game.lastId)) return;
    game.lastId = id;
    const event = JSON.parse(message.data);
    applyEvent(event, id);
    if (onEvent && id > seenBefore) onEvent(event, id);
    if (!drawing) {
      drawing = true;
      requestAnimationFrame(() => {
        drawing = false;
        seenBefore = 0;
        draw();
        document.body.dataset.lastId = String(game.lastId);
      });
    }
  });
  const open = () => {
    const source = new EventSource('/events');
    listen(source);
    // A page left open from another game, or one on other cards, starts afresh.
    source.addEventListener('game', (message) => {
      const opening = JSON.parse(message.data);
      if (followed === null) followed = opening.game;
      if (opening.set !== document.body.dataset.set || opening.game !== followed) {
        // None of the other game's events is shown on this one's page while it reloads.
        source.close();
        location.reload();
        return;
      }
      opened = true;
    });
    source.addEventListener('open', () => document.body.classList.remove('offline'));
    source.addEventListener('error', () => {
      document.body.classList.add('offline');
      if (source.readyState === EventSource.CLOSED) setTimeout(open, 5000);
    });
  };
  open();
}

function listItem(text, className) {
  const item = document.createElement('li');
  item.textContent = text;
  if (className) item.className = className;
  return item;
}

function cardList(cards) {
  return cards.map((card) => text('card', {N: card})).join(', ');
}
