// The page's sound: the run's synthesis (the same as the window's) played
// through Web Audio. The page asks the run for blocks of 512 samples at
// 48 kHz (hoverpad_sound_render) on its one thread, between the run's waits,
// and hands them to an AudioWorklet over its port, which keeps a ring of
// at most `ahead` blocks (about 21 ms) and asks for one more as it plays
// each; a frame's sound is heard some 20 to 40 ms after it is drawn. Where
// there is no AudioWorklet (a page not served securely), a
// ScriptProcessorNode asks for the blocks itself. Browsers start sound only
// after a gesture: the first key or touch on the page. A paused game or a
// hidden tab suspends the output, and so is silent at once: after a fade of
// a few milliseconds (a gain node before the speakers), never a step.
'use strict';

const pageSound = (() => {
  const rate = 48000;
  const block = 512;
  const ahead = 2;
  // The worklet: blocks in, 128 samples a quantum out (at the context's
  // rate, stepping through the blocks at 48 kHz where it is another).
  const workletSource = `
    class HoverpadSound extends AudioWorkletProcessor {
      constructor(options) {
        super();
        this.queue = [];
        this.at = 0;
        this.step = ${rate} / sampleRate;
        this.port.onmessage = (e) => {
          if (e.data === 'flush') this.queue = [], this.at = 0;
          else this.queue.push(e.data);
        };
      }
      process(inputs, outputs) {
        const out = outputs[0][0];
        for (let i = 0; i < out.length; ++i) {
          const now = this.queue[0];
          if (!now) { out[i] = 0; continue; }
          out[i] = now[Math.floor(this.at)];
          this.at += this.step;
          if (this.at >= now.length) {
            this.at -= now.length;
            this.queue.shift();
            this.port.postMessage('more');
          }
        }
        return true;
      }
    }
    registerProcessor('hoverpad-sound', HoverpadSound);`;

  let module = null;     // the run whose sound plays
  let samples = 0;       // its buffer for one block
  let context = null;
  let node = null;
  let gain = null;       // the fade in and out around a suspension
  let suspending = 0;    // the timer that suspends once faded out
  const fade = 0.004;    // seconds: the time constant of the fade (out in some 20 ms)
  let held = false;      // paused or hidden
  let starting = null;
  let blocks = 0, loudest = 0;   // what was asked of the run, for a look from outside

  function render(count) {
    const out = new Float32Array(count);
    if (!module) return out;
    if (!samples) samples = module._malloc(2 * block);
    for (let done = 0; done < count; done += block) {
      const n = Math.min(block, count - done);
      module._hoverpad_sound_render(samples, n);
      const words = module.HEAP16.subarray(samples >> 1, (samples >> 1) + n);
      for (let i = 0; i < n; ++i) out[done + i] = words[i] / 32768;
      for (let i = 0; i < n; ++i) loudest = Math.max(loudest, Math.abs(words[i]));
      ++blocks;
    }
    return out;
  }

  function send() {
    const b = render(block);
    node.port.postMessage(b, [b.buffer]);
  }

  function prime() {
    if (!node || !node.port) return;
    node.port.postMessage('flush');
    for (let i = 0; i < ahead; ++i) send();
  }

  async function start() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      context = new Context({ sampleRate: rate, latencyHint: 'interactive' });
    } catch (e) {
      context = new Context({ latencyHint: 'interactive' });
    }
    if (context.audioWorklet && window.AudioWorkletNode) {
      const url = URL.createObjectURL(new Blob([workletSource], { type: 'text/javascript' }));
      try {
        await context.audioWorklet.addModule(url);
        node = new AudioWorkletNode(context, 'hoverpad-sound', { numberOfOutputs: 1, outputChannelCount: [1] });
        node.port.onmessage = () => { if (module) send(); };
      } catch (e) {
        node = null;
      }
      URL.revokeObjectURL(url);
    }
    if (!node) {
      // Asked on the page's thread itself, at the context's rate (nearest sample).
      node = context.createScriptProcessor(1024, 0, 1);
      let at = 0;
      let have = new Float32Array(0);
      node.onaudioprocess = (e) => {
        const out = e.outputBuffer.getChannelData(0);
        const step = rate / context.sampleRate;
        for (let i = 0; i < out.length; ++i) {
          if (at >= have.length) {
            at -= have.length;
            have = render(block);
          }
          out[i] = have[Math.floor(at)];
          at += step;
        }
      };
    }
    gain = context.createGain();
    node.connect(gain);
    gain.connect(context.destination);
    prime();
    if (held || !module) {
      gain.gain.value = 0;
      await context.suspend();
    }
  }

  function play() {
    if (!context || !module || held) return;
    clearTimeout(suspending);
    prime();
    gain.gain.cancelScheduledValues(context.currentTime);
    gain.gain.setValueAtTime(0, context.currentTime);
    gain.gain.setTargetAtTime(1, context.currentTime, fade);
    context.resume().catch(() => {});
  }

  // Faded out, then suspended (a context suspended at once would stop on a step).
  function quiet() {
    if (!context) return;
    clearTimeout(suspending);
    if (context.state !== 'running') return void context.suspend().catch(() => {});
    gain.gain.cancelScheduledValues(context.currentTime);
    gain.gain.setTargetAtTime(0, context.currentTime, fade);
    suspending = setTimeout(() => context.suspend().catch(() => {}), 8000 * fade);
  }

  return {
    // A key or a touch: sound may start now (the first time, it is made).
    gesture() {
      if (!starting) starting = start().catch(() => {});
      else if (context && context.state !== 'running') play();
    },
    // The run opened or closed its output.
    open(m) {
      module = m;
      samples = 0;
      if (context) play();
    },
    close(m) {
      if (m !== module) return;
      module = null;
      samples = 0;
      quiet();
    },
    // Paused or hidden: silent until both are over.
    hold(on) {
      held = on;
      if (!context) return;
      if (on) quiet();
      else play();
    },
    state() {
      return { context: context ? context.state : 'none', rate: context ? context.sampleRate : 0,
               worklet: !!(node && node.port), module: !!module, blocks, loudest, held,
               gain: gain ? gain.gain.value : 0, ahead: ahead * block / rate,
               baseLatency: context ? context.baseLatency || 0 : 0,
               outputLatency: context ? context.outputLatency || 0 : 0 };
    },
  };
})();
