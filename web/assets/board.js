// The board: the latest number large, the calls before it, the 90 numbers marked, the prizes,
// and once "Sound on" is pressed, every new call and prize spoken.
'use strict';

(() => {
  const latest = document.getElementById('latest');
  const count = document.getElementById('count');
  const before = document.getElementById('before');
  const prizes = document.getElementById('prizes');
  const button = document.getElementById('sound');
  const set = document.body.dataset.set;
  const cells = [];
  for (let number = 1; number <= 90; ++number) cells[number] = document.getElementById('n' + number);

  function draw() {
    const calls = game.calls;
    const last = calls.length > 0 ? calls[calls.length - 1] : 0;
    latest.textContent = last > 0 ? String(last) : '\u2013';
    count.textContent = text('call-count', {K: calls.length});
    before.replaceChildren(...calls.slice(Math.max(0, calls.length - 6), -1).reverse()
        .map((number) => listItem(String(number))));
    const called = new Set(calls);
    for (let number = 1; number <= 90; ++number) {
      cells[number].classList.toggle('called', called.has(number) && number !== last);
      cells[number].classList.toggle('latest', number === last);
    }
    if (game.prizes.length === 0) {
      prizes.replaceChildren(listItem(text('none-yet'), 'none'));
    } else {
      prizes.replaceChildren(...game.prizes.map((prize, index) => listItem(
          text('prize-board', {PRIZE: prizeName(prize), CARDS: cardList(prize.cards), SET: set,
            K: prize.call}), index === game.prizes.length - 1 ? 'newest' : '')));
    }
  }

  // Browsers play sound only after a tap, so the button turns it on; from then on each new
  // call and prize is queued and spoken in turn, each to its end. followGame tells only of
  // events new to the page, and ids start again with a game the page rebuilds itself on.
  const sound = {on: false, queue: [], playing: false, spoken: 0, audio: new Audio()};
  function playNext() {
    if (sound.playing || sound.queue.length === 0) return;
    sound.playing = true;
    sound.audio.src = sound.queue.shift();
    sound.audio.play().catch(() => {
      sound.playing = false;
      playNext();
    });
  }
  sound.audio.addEventListener('ended', () => {
    sound.spoken += 1;
    document.body.dataset.spoken = String(sound.spoken);
    sound.playing = false;
    playNext();
  });
  sound.audio.addEventListener('error', () => {
    sound.playing = false;
    playNext();
  });
  button.addEventListener('click', () => {
    sound.on = true;
    button.textContent = text('sound-is-on');
    button.disabled = true;
  });

  function speak(event, id) {
    if (!sound.on) return;
    if (event.type === 'call') sound.queue.push('/say/' + event.number + '.wav');
    if (event.type === 'prize') sound.queue.push('/say/prize/' + id + '.wav');
    playNext();
  }

  followGame(draw, speak);
})();
